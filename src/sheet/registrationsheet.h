#pragma once
// The registration sheet: the window that builds the catalogue, and the
// owner of the catalogue store. Every change of the store goes through the
// sheet, so that its title box always lists exactly the store's titles.
#include <QWidget>

#include <functional>

#include "core/catalogue.h"
#include "widgets/pickbox.h"

class QLabel;
class QLineEdit;
class QPushButton;
class DriveBox;
class FileList;
class FolderList;

class TRegSheet : public QWidget {
    Q_OBJECT
public:
    TRegSheet();
    ~TRegSheet() override;

    const Catalogue &store() const { return m_store; }

    // The store's operations, kept in step with the title box.
    void ResetCatalogue();
    void AppendRecord(const std::string &title, const std::string &fileName);

    // New empties the file box.
    void clearFileBox();
    // Before the first showing: opens beside window (besideWindow()); later
    // showings keep where the user put it.
    void placeBeside(const QWidget *window);

    QLabel *Label1, *Label2, *Label3;
    PickBox *Judul;
    QLineEdit *FileLagu;
    FileList *FileListBox1;
    QPushButton *Next, *Del, *Undel, *Change, *Finish;
    DriveBox *DriveComboBox1;
    FolderList *DirectoryListBox1;

    void FormActivate();
    void JudulClick();
    void FileListBox1Click();
    void NextClick();
    void DelClick();
    void UndelClick();
    void ChangeClick();
    void FinishClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void bindEvents();
    void showCount();
    // Box texts as bytes: a text the program put there and nobody changed
    // gives back its own bytes; a typed one is UTF-8 cut at 255 bytes.
    std::string titleText() const;
    std::string fileText() const;
    void setTitleText(const std::string &bytes);
    void setFileText(const std::string &bytes);
    void clearBoxes();
    // Runs a change of the title list without disturbing the box's edit text.
    void changeTitles(const std::function<void()> &change);

    Catalogue m_store;
    std::string m_titleBytes, m_fileBytes;
    bool m_browserFilled = false;
    bool m_placed = false;
};

// The registration sheet, made at start-up (app/application.cpp) and kept until the end.
extern TRegSheet *RegSheet;
