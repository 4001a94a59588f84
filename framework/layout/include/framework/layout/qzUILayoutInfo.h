// qzUILayoutInfo.h — a layout document: a tree of styled elements with a target width and height, kept as
// a data asset (LayoutFile.h reads and writes its stored form).
//
// The document owns its root, which owns the tree; every element's parent is set as it is added, so the
// tree is linked from the start. Apply lays it out again; the loader applies a document once as it is
// loaded.
#pragma once

#include "framework/layout/qzUIElement.h"
#include "platform/engine/EngineObject.h"

#include <memory>
#include <string>

namespace qz2D {

class qzUILayoutInfo : public engine::EngineObject {
public:
    explicit qzUILayoutInfo(std::string name = {})
        : EngineObject(std::move(name)), root(std::make_unique<qzUIElement>()) {}

    // A negative width or height becomes the largest int; then the three layout stages over the root.
    void Apply();

    int resolutionIdx = 0; // kept with the document, not used at run time
    int width = 0;
    int height = 0;
    std::unique_ptr<qzUIElement> root;
};

} // namespace qz2D
