"""Stands for a screen reader while the roll is measured: listens to every
object, window and focus event of the desktop's programs until it is ended."""
import pyatspi

pyatspi.Registry.registerEventListener(lambda event: None, "object:", "window:", "focus:")
pyatspi.Registry.start()
