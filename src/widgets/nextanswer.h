#pragma once
// The one seam through which tests answer the program's modal boxes and
// dialogs instead of a person: a queue of answers (or of "show this one"),
// what was so answered, and what to do with a box nobody answered.
#include <QList>
#include <QQueue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

template <class Answer, class Shown>
class NextAnswer {
public:
    void answer(Answer answer) { m_answers.enqueue(std::move(answer)); }
    void show() { m_answers.enqueue(std::nullopt); }
    void whenUnanswered(std::function<void(const QString &what)> handler) { m_unanswered = std::move(handler); }

    // The answer for the box about to open, described by what and shown: the
    // queued one (recording shown), unanswered when nothing is queued and a
    // handler is set (which hears what), or nothing: a person answers it.
    std::optional<Answer> take(const QString &what, Shown shown, Answer unanswered)
    {
        if (m_answers.isEmpty() && m_unanswered) {
            m_unanswered(what);
            return unanswered;
        }
        std::optional<Answer> answer = m_answers.isEmpty() ? std::nullopt : m_answers.dequeue();
        if (answer)
            m_shown.append(std::move(shown));
        return answer;
    }

    QList<Shown> takeShown() { return std::exchange(m_shown, {}); }
    void clear()
    {
        m_answers.clear();
        m_shown.clear();
    }

private:
    QQueue<std::optional<Answer>> m_answers; // nothing: show the box
    QList<Shown> m_shown;
    std::function<void(const QString &)> m_unanswered;
};
