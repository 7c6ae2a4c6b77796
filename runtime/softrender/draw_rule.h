// The choices every software draw makes once before it picks its leaf: the rule of the blend
// mode, the kind of source it reads and how the leaf selects the pixels it draws.
#pragma once

#include <cstdint>

#include "runtime/softrender/plain_leaf_types.h"

struct MemImgBody;

// The draw state's blend parameter, clamped to 0..255, and the rule of its blend mode in the
// form every draw applies (the plain blit's per-pixel path has special forms besides). False
// when the draw draws nothing: a mode without a rule, or modes 1 to 3 at parameter 0.
bool ChooseDrawRule(RuleKind* kind, uint32_t* param);

// The kind of source an image body is read as (a paletted body with alpha reads as paletted).
SourceKind SourceKindOf(const MemImgBody& body);

// How the stretched, rotated and primitive draws select the source's pixels: by the alpha
// class or the transparent colour when transparent is set, else every pixel (an alpha source
// in the partial form). The plain blit adds its run-length and raw-copy forms.
PixelSelect ChoosePixelSelect(const MemImgBody& body, int transparent);
