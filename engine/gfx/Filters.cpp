// Colour-matrix filters and the shared filter lists.
#include "gfx/Filters.h"

#include <cmath>

namespace openfl {

ColorMatrixFilter::ColorMatrixFilter(std::vector<double> m) : matrix(std::move(m)) {}

eng::gfx::ColorMatrix ColorMatrixFilter::toColorMatrix() const {
    eng::gfx::ColorMatrix cm;
    // Entries past the end of a short matrix keep the ColorMatrix default.
    for (size_t i = 0; i < 20 && i < matrix.size(); ++i) {
        double v = matrix[i];
        cm.m[i] = std::isfinite(v) ? float(v) : 0.f;  // a NaN weight would poison every pixel
    }
    return cm;
}

// A null list gives an empty result, and null entries are skipped because dynamic_cast returns
// null for them.
std::vector<eng::gfx::ColorMatrix> colorMatrices(const FilterList* list) {
    std::vector<eng::gfx::ColorMatrix> out;
    if (!list) return out;
    for (auto& f : *list)
        if (auto* c = dynamic_cast<const ColorMatrixFilter*>(f.get())) out.push_back(c->toColorMatrix());
    return out;
}

// Compares list identity, not content: two separate lists with equal filters both apply. The
// returned pointer is borrowed from the camera's reference, which must outlive its use.
const FilterList* effectiveCameraFilters(const FilterListRef& camera, const FilterListRef& game,
                                         bool gameFiltersEnabled) {
    if (!camera) return nullptr;
    if (gameFiltersEnabled && game && game == camera) return nullptr;
    return camera.get();
}

}  // namespace openfl
