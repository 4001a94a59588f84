// BenchAtlas.h — an 8 × 8 texture with an atlas of one region, for benchmarks whose sprites need a region
// but no pixels. The members point at each other: construct it in place and keep it while sprites use it.
#pragma once

#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Texture2D.h"

#include <string>

struct BenchAtlas {
    explicit BenchAtlas(const std::string& regionName) : region{regionName} {
        region.texture = &texture;
        region.atlas = &atlas;
        region.width = region.rawWidth = 8;
        region.height = region.rawHeight = 8;
        atlas.textureInfos.emplace_back(&region);
    }
    BenchAtlas(const BenchAtlas&) = delete;
    BenchAtlas& operator=(const BenchAtlas&) = delete;

    engine::Texture2D texture{8, 8, "atlas/bench"};
    qz2D::qzAtlas atlas{"atlas/bench"};
    qz2D::qzTextureInfo region;
};
