#include "refs/open_register.h"

namespace refs {

std::unique_ptr<OpenRegister> OpenRegister::open(const RegisterConfig& config) {
    std::unique_ptr<OpenRegister> opened(new OpenRegister(config.nam_bd));
    xbase::Table* t = opened->table();
    if (!t) return nullptr;
    if (!config.ord_bd.empty() && !t->set_order(config.ord_bd).ok()) return nullptr;
    if (!config.filter.empty() && !t->set_filter(config.filter).ok()) return nullptr;
    if (!t->go_top().ok() && !t->read_fault().ok()) return nullptr;
    return opened;
}

}  // namespace refs
