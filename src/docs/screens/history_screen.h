// The Service History screen (history, oFormHistory): one seaman at a time, chosen in the lookup
// field "SEAMAN" or handed over by the Vessel's Crew screen (init_pic): the service list (the
// shared class hist, the assignment's code in its sixth column), the dated notes on the page
// "PENALTY & OTHER" with EDIT and ADD (the note editor ed_hist) and Delete, and the documents
// through the word processor, the fourth being the Seaman's Documents window. The state and its
// rules are the logic's (docs/service_history.h); the widgets show it and call it.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>
#include <string>

#include "app/shared/ref_call.h"
#include "docs/history_documents.h"
#include "docs/service_history.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace app {
class ListModel;
class Velmo;
}  // namespace app

namespace docs {

class HistoryScreen;

// The lookup field "SEAMAN": a seaman chosen or typed runs init_pic.
class SeamanField : public app::RefCall {
    Q_OBJECT
  public:
    SeamanField(HistoryScreen& screen, QWidget* parent);
    bool storclas(const QString& what_do) override;

  private:
    HistoryScreen& screen_;
};

class HistoryScreen : public QWidget {
    Q_OBJECT
  public:
    HistoryScreen(app::Velmo& velmo, const QByteArray& kod_man, QWidget* parent = nullptr);
    ~HistoryScreen() override;

    // init_pic(mKod_man): shows the seaman (an empty code: none).
    void init_pic(const QByteArray& kod_man);
    // refresh_exp: the notes list read again.
    void refresh_exp();
    // EDIT / ADD: the note editor; the list is read again and placed on the note saved.
    void edit_note(bool adding);
    // Delete in the notes list.
    void del_exp();
    // "Generate Document": the chosen document for the seaman.
    void generate();
    // The Seaman's Documents window for the seaman shown.
    void open_documents();

    const HistoryState& state() const { return state_; }

    SeamanField* seaman = nullptr;
    QLineEdit* given = nullptr;
    QTableView* service = nullptr;  // the service list (hist's list1)
    QTabBar* pages = nullptr;       // "PENALTY & OTHER", "EDIT", "ADD"
    QTableView* notes = nullptr;
    QComboBox* document = nullptr;
    QPushButton* word = nullptr;  // tool tip "Generate Document"

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    friend class SeamanField;
    void build();
    void show_service();
    void show_notes();
    void show_controls();
    void page_chosen(int index);
    void service_row_changed();
    void select_note(const std::string& kod_hist);
    const NoteRow* current_note() const;

    app::Velmo& velmo_;
    std::string mkod_man_;  // the lookup field's variable
    HistoryState state_;
    app::ListModel* service_model_ = nullptr;
    app::ListModel* notes_model_ = nullptr;
    bool showing_ = false;
    bool beside_crew_ = false;
    // The last document made: the word processor's file stays the object's.
    std::unique_ptr<document::WordBasic> shown_;
};

}  // namespace docs
