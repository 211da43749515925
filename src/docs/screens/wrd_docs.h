// The Seaman's Documents window (wrd_docs): the reference, Form 2 and Form 8 of one seaman, made
// from a WORDTEMP template (the chooser combotemp), shown in the word processor, stored when the
// user saved them and reopened from the stored copy. Modal, below the Service History screen;
// EXIT (or closing it) stores and erases the temporary files (docs/seaman_documents.h).
#pragma once

#include <QDialog>
#include <string>

#include "docs/seaman_documents.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace docs {

class WrdDocsDialog : public QDialog {
    Q_OBJECT
  public:
    WrdDocsDialog(const std::string& kod_man, QWidget* parent = nullptr);
    ~WrdDocsDialog() override;

    WrdDocs& docs() { return docs_; }

    QComboBox* document = nullptr;
    QToolButton* english = nullptr;  // tool tip "English"
    QToolButton* russian = nullptr;  // tool tip "Русский"
    QComboBox* combotemp = nullptr;  // the templates of the kind and language
    QPushButton* generate = nullptr;
    QPushButton* view_edit = nullptr;
    QPushButton* exit = nullptr;

  public slots:
    void reject() override;

  private:
    void show_templates();
    void show_controls();

    WrdDocs docs_;
    bool left_ = false;
};

}  // namespace docs
