/*
 * Numbers textures from one atomic counter starting at 1, and by default makes shapes through the
 * backend's own FromPixels.
 */
#include "platform/render/RasterBackend.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

RasterTexture::RasterTexture(int w, int h) : width(w), height(h), id(nextTextureId.fetch_add(1)) {}

RasterRef RasterBackend::FromShape(const ShapeDesc& shape)
{
    return FromPixels(RasterizeShape(shape), shape.W, shape.H);
}

}  // namespace engine
