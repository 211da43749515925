// Helpers of the register editor tests: the editor a viewer shows, typing into boxes, and the
// records a save left on disk.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/table.h"
#include "refs/screens/view_kls.h"
#include "support/test_support.h"

namespace editor_testing {

template <typename Editor>
Editor* editor_of(refs::ViewKls& viewer) {
    auto* editor = dynamic_cast<Editor*>(viewer.editor());
    EXPECT_NE(editor, nullptr);
    return editor;
}

// The captions an editor shows: its labels, buttons, check boxes and page titles.
inline QSet<QString> shown_texts(QWidget* editor) {
    QSet<QString> texts;
    for (auto* label : editor->findChildren<QLabel*>()) texts.insert(label->text());
    for (auto* button : editor->findChildren<QAbstractButton*>()) texts.insert(button->text());
    for (auto* pages : editor->findChildren<QTabWidget*>()) {
        for (int i = 0; i < pages->count(); ++i) texts.insert(pages->tabText(i));
    }
    return texts;
}

inline std::string trimmed(std::string held) {
    while (!held.empty() && held.back() == ' ') held.pop_back();
    return held;
}

inline std::string text_of(xbase::Table& table, const char* field) {
    return trimmed(table.get(field)->text());
}

inline std::string number_of(xbase::Table& table, const char* field) {
    auto value = table.get(field);
    return value.ok() && value->number() ? value->number()->to_string() : std::string("null");
}

// The records of `file` whose `field` holds `value` (bytes, blank-padded in the field).
inline std::vector<uint32_t> records_with(const std::string& file, const char* field,
                                          const std::string& value) {
    std::vector<uint32_t> found;
    auto table = xbase::Table::open(file);
    if (!table.ok()) return found;
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        if (text_of(**table, field) == value) found.push_back((*table)->recno());
    }
    return found;
}

// The table `file` on its first record whose `field` holds `value`; nullptr when none does.
inline std::unique_ptr<xbase::Table> record_with(const std::string& file, const char* field,
                                                 const std::string& value) {
    const auto found = records_with(file, field, value);
    if (found.empty()) return nullptr;
    auto table = xbase::Table::open(file);
    if (!table.ok() || !(*table)->go_to(found.front()).ok()) return nullptr;
    return std::move(*table);
}

inline void expect_verified(const std::string& file) {
    const auto run =
        testing_support::run_command(std::string(TESSAVO_ADMIN_BIN) + " verify " + file);
    EXPECT_EQ(run.exit_code, 0) << run.out;
}

// Types `text` key by key, Cyrillic letters included (the test library's key clicks take ASCII).
inline void type_text(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

inline void leave(QWidget* box) {
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &left);
}

}  // namespace editor_testing
