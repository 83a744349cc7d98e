/*
 * Turns a foreign object into a picture of this binary; a picture without encoded bytes raises
 * instead of giving nullptr.
 */
#include "modules/client/foreign_values.hpp"

#include "modules/common/bridge.hpp"

namespace ctl::client {

host::PictureRef pictureValue(const host::Object& o) {
    const auto* f = dynamic_cast<const common::ForeignObject*>(&o);
    if (!f) return nullptr;
    common::ComPtr<IPicture> p = f->picture();
    return p ? common::copyPicture(p.get()) : nullptr;
}

}  // namespace ctl::client
