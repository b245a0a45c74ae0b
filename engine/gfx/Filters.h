#pragma once
// Display filters. ColorMatrixFilter is the one the game uses; a filter list is shared by
// reference (the menus keep one list and install it on a camera and on the game at once).
#include <array>
#include <memory>
#include <vector>

#include "gfx/Renderer.h"

namespace openfl {

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
};

class ColorMatrixFilter : public BitmapFilter {
public:
    // 20 values, row-major 4 x 5 (see eng::gfx::ColorMatrix). Fewer values are padded from the
    // identity, extra values ignored.
    explicit ColorMatrixFilter(std::vector<double> matrix = {});
    std::vector<double> matrix;
    eng::gfx::ColorMatrix toColorMatrix() const;
};

using FilterList = std::vector<std::shared_ptr<BitmapFilter>>;
using FilterListRef = std::shared_ptr<FilterList>;

// The colour matrices of a list, in order (other filter kinds are skipped).
std::vector<eng::gfx::ColorMatrix> colorMatrices(const FilterList* list);

// Which lists to apply so a list installed both on a camera and on the whole game picture is
// applied once: the game-level list is kept and the camera's copy dropped when they are the
// same list object. Returns the camera's effective list (null when none).
const FilterList* effectiveCameraFilters(const FilterListRef& camera, const FilterListRef& game,
                                         bool gameFiltersEnabled);

}  // namespace openfl
