// The keys of the viewer's list: the incremental search on the order's key, the moves, Enter.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/shared/register_model.h"
#include "refs/ref_lookup.h"
#include "refs/screens/view_kls.h"
#include "util/codepage.h"

namespace refs {

bool ViewKls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        return list_key(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool ViewKls::list_key(QKeyEvent* event) {
    // Shift makes a capital, which is searched like any letter; Alt and Ctrl keys are the
    // buttons' and the window's.
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const util::CodePage& cp = util::tables_code_page();
    const int key = event->key();
    const QString typed = event->text();
    const bool searchable = typed.size() == 1 && (typed[0].isLetterOrNumber() || typed[0] == u'.');
    if (searchable || key == Qt::Key_Backspace) {
        QString text = find_->text();
        while (text.endsWith(u' ')) text.chop(1);
        if (key == Qt::Key_Backspace) {
            text.chop(1);
        } else {
            text += typed;
        }
        if (text.isEmpty()) {
            if (const int top = model_->first_row(); top >= 0)
                list_->setCurrentIndex(model_->index(top, 1));
            find_->clear();
            return true;
        }
        // In capitals first; a name kept in mixed case is found in that form too.
        for (const std::string& form : search_forms(cp.from_utf8(text.toStdString()), cp)) {
            if (search(form)) {
                find_->setText(QString::fromStdString(cp.to_utf8(form)));
                break;
            }
        }
        return true;
    }
    switch (key) {
        case Qt::Key_Home:
        case Qt::Key_End:
            find_->clear();
            if (const int row = key == Qt::Key_Home ? model_->first_row() : model_->last_row();
                row >= 0) {
                list_->setCurrentIndex(model_->index(row, 1));
                list_->scrollTo(model_->index(row, 1));
            }
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            find_->clear();
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (page_ == Page::kList && ok_->isEnabled()) ok_clicked();
            return true;
        case Qt::Key_Escape:
            return false;
        default:
            return true;
    }
}

}  // namespace refs
