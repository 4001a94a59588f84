// qzTexturedSpriteBase.h — what both textured sprites share on top of their sprite base (qzLayeredSprite
// for the layered qzSprite, qzStandaloneSprite for the stand-alone qz3DSprite): the region, the sprite type,
// the slicing and tiling settings, the size, their setters and update bits.
//
// Size: with customSize the sprite's own width and height, otherwise the region's size (0 without a
// region). A Tiled sprite always has a custom size. A sprite is visible while it is enabled and has a
// region.
//
// The two differ only where a layer matters (kStandalone): a layered sprite recounts its slots and sets
// the layout bits only while in a layer, a stand-alone one always; borderOnly recounts a stand-alone
// sprite whatever its type; a stand-alone sprite's border sizes read back what was stored, a layered one's
// are the region's borders unless customBorderSize.
#pragma once

#include "framework/render/qzISprite.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzSpriteType.h"
#include "framework/render/qzStandaloneSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/render/qzUpdateFlags.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <type_traits>

namespace qz2D::Detail {

template <class Base> class qzTexturedSpriteBase : public Base, public virtual qzISprite {
public:
    // ---- qzISprite
    qzTextureInfo* textureInfo() const override { return textureInfo_.get(); }
    bool useTextureOffset() const override { return useTextureOffset_; }
    void useTextureOffset(bool value) override;
    qzSpriteType spriteType() const override { return spriteType_; }
    // Diced over a region without dice units logs a warning (the type is set all the same); Tiled turns
    // custom size on. With live slots the slots are recounted and every bit set.
    void spriteType(qzSpriteType value) override;
    engine::Vec2 tiledSpacing() const override { return tiledSpacing_; }
    void tiledSpacing(engine::Vec2 value) override;
    bool borderOnly() const override { return borderOnly_; }
    void borderOnly(bool value) override;
    bool customBorderSize() const override { return customBorderSize_; }
    void customBorderSize(bool value) override;
    float leftBorderSize() const override { return shownBorder(leftBorderSize_, &qzTextureInfo::borderLeft); }
    void leftBorderSize(float value) override { border(leftBorderSize_, value); }
    float rightBorderSize() const override {
        return shownBorder(rightBorderSize_, &qzTextureInfo::borderRight);
    }
    void rightBorderSize(float value) override { border(rightBorderSize_, value); }
    float topBorderSize() const override { return shownBorder(topBorderSize_, &qzTextureInfo::borderTop); }
    void topBorderSize(float value) override { border(topBorderSize_, value); }
    float bottomBorderSize() const override {
        return shownBorder(bottomBorderSize_, &qzTextureInfo::borderBottom);
    }
    void bottomBorderSize(float value) override { border(bottomBorderSize_, value); }

    // ---- qzSpriteBase
    bool customSize() const final { return spriteType_ == qzSpriteType::Tiled || this->customSize_; }
    // On a Tiled sprite any value stores true and nothing else happens. Turning custom size off copies the
    // region's size into the stored size.
    void customSize(bool value) override;
    float width() const final;
    void width(float value) override;
    float height() const final;
    void height(float value) override;
    // From the fields, without a virtual call each.
    QuadShape quadShape() const override {
        const bool custom = qzTexturedSpriteBase::customSize();
        return {this->anchor_,
                custom,
                custom ? qzTexturedSpriteBase::width() : 0.0f,
                custom ? qzTexturedSpriteBase::height() : 0.0f,
                this->offset_,
                this->shear_,
                &this->cachedWorldMatrix_};
    }
    engine::Texture2D* texture() const override {
        return textureInfo_ ? textureInfo_->texture.get() : nullptr;
    }
    bool visible() const override { return this->isOnEnabled && textureInfo_; }

protected:
    static constexpr bool kStandalone = std::is_base_of_v<qzStandaloneSprite, Base>;

    // Whether the sprite's slots follow its settings now: a stand-alone sprite owns its slots, a layered
    // one only has them while in a layer.
    bool hasLiveSlots() const {
        if constexpr (kStandalone)
            return true;
        else
            return this->inLayer();
    }

    engine::Ref<qzTextureInfo> textureInfo_;
    bool useTextureOffset_ = false;
    qzSpriteType spriteType_ = qzSpriteType::Simple;
    engine::Vec2 tiledSpacing_{0, 0}; // texels of the region
    bool borderOnly_ = false;
    bool customBorderSize_ = false;
    float leftBorderSize_ = 0; // world units, used with customBorderSize
    float rightBorderSize_ = 0;
    float topBorderSize_ = 0;
    float bottomBorderSize_ = 0;

private:
    // Turning custom size on implicitly keeps the size shown: the region's size becomes the stored size.
    void keepShownSize();
    void sizeChanged();
    // Stores a border size; a sliced sprite with live slots rewrites its positions.
    void border(float& field, float value);
    // After a border setting changed: a sliced sprite with live slots rewrites its positions.
    void slicedVertexChanged();
    // A stand-alone sprite reads back what was stored; the builder takes the region's borders itself.
    float shownBorder(float stored, int qzTextureInfo::*regionBorder) const {
        if (kStandalone || customBorderSize_)
            return stored;
        return textureInfo_ ? float(textureInfo_.get()->*regionBorder) : 0.0f;
    }
};

extern template class qzTexturedSpriteBase<qzLayeredSprite>;
extern template class qzTexturedSpriteBase<qzStandaloneSprite>;

} // namespace qz2D::Detail
