// The seaman card ed_seam: the editor of the Seamen register, a page frame of five pages — the
// person with names in English and Russian, position and photo; personal data; documents with
// their validity; certificates; earlier sea service. Every box edits a field of the viewer's
// memory record, except the photo, which is written to the seaman's record at once.
#pragma once

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "app/shared/ref_call.h"
#include "refs/screens/editors/editor_form.h"
#include "refs/screens/editors/seaman_photo.h"

namespace refs {

class EdSeam : public EditorForm {
    Q_OBJECT
  public:
    explicit EdSeam(ViewKls& viewer);
    // Fills every page, shows the positions' names, opens on "PERSONE"; the photo and "ADD Foto"
    // only for EDIT (an added seaman has no record yet).
    void refresh_edit(const QString& what_do) override;
    // SAVE needs the English family and given names and the three Russian names.
    bool check_save() override;
    // The card rests until the next EDIT: frame disabled, "PERSONE" active, photo hidden.
    xbase::Status addreplace() override;

    // "ADD Foto": a picture file chosen by the user into the seaman's record.
    void add_photo();

    QTabWidget* pages = nullptr;
    app::TxtEdKls* giv_name = nullptr;
    app::TxtEdKls* famr = nullptr;
    app::TxtEdKls* givr = nullptr;
    app::TxtEdKls* fam2r = nullptr;
    app::RefCall* position = nullptr;
    SeamanPhoto* photo = nullptr;
    QPushButton* add_foto = nullptr;
    QComboBox* family = nullptr;
    QComboBox* english = nullptr;
    app::TxtEdKls* child = nullptr;
    app::TxtEdKls* height = nullptr;
    std::array<app::RefCall*, 7> service_positions{};

  private:
    void add_persone_page();
    void add_general_page();
    void add_documents_page();
    void add_certificates_page();
    void add_service_page();
    QWidget* add_page(const QString& title);
    app::RefCall* make_position_lookup(QWidget* parent, const char* name, const char* field);
    app::TxtEdKls* make_date_box(QWidget* parent, const char* field);
    void show_photo(bool shown);
};

}  // namespace refs
