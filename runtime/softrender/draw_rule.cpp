/*
 * Turns the draw state's blend mode and parameter into the rule a leaf applies, and classes an
 * image body by how it is read and which of its pixels are drawn. ChooseDrawRule comes first in
 * each draw, and a false result means nothing is drawn; SourceKindOf and ChoosePixelSelect then
 * feed the leaf pickers.
 */
#include "runtime/softrender/draw_rule.h"

#include "runtime/graphics/draw/draw_state.h"
#include "runtime/softrender/memimg.h"

namespace {

// Each blend mode's rule; modes between the table's rows have none.
struct ModeRule {
  int32_t mode;
  RuleKind kind;
  bool needsParam;  // draws nothing at parameter 0
};
constexpr ModeRule kModeRules[] = {
    {0, RuleKind::Copy, false},
    {1, RuleKind::Alpha, true},
    {2, RuleKind::Add, true},
    {3, RuleKind::Subtract, true},
    {4, RuleKind::Multiply, false},
    {10, RuleKind::InvertedAlpha, false},
    {11, RuleKind::MultiplyAlpha, false},
};

}  // namespace

// The parameter is written even when false is returned. For example, mode 1 at 300 clamps to 255
// and becomes Copy, mode 1 at -5 clamps to 0 and fails, and mode 5 finds no row and fails.
bool ChooseDrawRule(RuleKind* kind, uint32_t* param) {
  *param = BlendParam < 0 ? 0 : BlendParam > 255 ? 255 : static_cast<uint32_t>(BlendParam);
  for (const ModeRule& rule : kModeRules) {
    if (rule.mode != CurrentBlendMode) continue;
    if (rule.needsParam && *param == 0) return false;
    // Mode 1 at full strength is the copy.
    *kind = rule.kind == RuleKind::Alpha && *param == 255 ? RuleKind::Copy : rule.kind;
    return true;
  }
  return false;
}

SourceKind SourceKindOf(const MemImgBody& body) {
  const bool deep = body.colorType == Xrgb8888;
  if (body.paletted) return deep ? SourceKind::Paletted8888 : SourceKind::Paletted565;
  if (body.hasAlpha) return deep ? SourceKind::Alpha8888 : SourceKind::Alpha565;
  return deep ? SourceKind::Direct8888 : SourceKind::Direct565;
}

PixelSelect ChoosePixelSelect(const MemImgBody& body, int transparent) {
  // A paletted body with alpha falls to the key or opaque selection, as SourceKindOf reads it as
  // paletted.
  if (body.hasAlpha && !body.paletted)
    return transparent != 0 ? PixelSelect::Class : PixelSelect::Partial;
  return transparent != 0 ? PixelSelect::Key : PixelSelect::Opaque;
}
