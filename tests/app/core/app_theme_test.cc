#include "app/core/theme/app_theme.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

TEST(AppThemeTest, ContrastRatiosFollowTheStandardFormula) {
  EXPECT_NEAR(contrastRatio(0xFFFFFFFF, 0xFF000000), 21.0, 0.01);
  EXPECT_NEAR(contrastRatio(0xFF000000, 0xFF000000), 1.0, 0.01);
  EXPECT_NEAR(contrastRatio(0xFF777777, 0xFFFFFFFF), 4.48, 0.01);
  // Half-transparent white over black is mid grey.
  EXPECT_NEAR(contrastRatio(0x80FFFFFF, 0xFF000000), contrastRatio(0xFF808080, 0xFF000000), 0.01);
}

TEST(AppThemeTest, HighContrastKeepsEveryTextAtLeastSevenToOneAgainstItsBackgrounds) {
  const auto& p = AppTheme::highContrastPalette();
  struct Text {
    const char* what;
    std::uint32_t color;
  };
  for (const auto& t :
       {Text{"text", p.text}, Text{"muted text", p.mutedText}, Text{"IDLE", p.statusIdle},
        Text{"REC", p.statusRunning}, Text{"PAUSE", p.statusPaused}, Text{"errors", p.error},
        Text{"focus ring", p.focusRing}}) {
    for (const auto background : {p.canvas, p.surface, p.quietButton}) {
      EXPECT_GE(contrastRatio(t.color, background), 7.0) << t.what << " on " << background;
    }
  }
  // A chosen segment and the start button are canvas-coloured text on a text-coloured fill.
  EXPECT_GE(contrastRatio(p.canvas, p.text | 0xFF000000), 7.0);
  // The ordinary dark theme does not meet it everywhere, which is why the other palette exists.
  EXPECT_LT(contrastRatio(AppTheme::darkPalette().statusIdle, AppTheme::darkPalette().canvas), 7.0);
}

TEST(AppThemeTest, ASwitchsTrackStandsOutFromTheCardWhetherOnOrOff) {
  for (const auto* p : {&AppTheme::darkPalette(), &AppTheme::highContrastPalette()}) {
    const auto card = blendOver(p->cardFill, p->canvas);
    EXPECT_GE(contrastRatio(p->switchOff, card), 3.0);
    EXPECT_GE(contrastRatio(p->switchOn, card), 3.0);
    // The knob, in the surface's colour, stands out from the track under it.
    EXPECT_GE(contrastRatio(p->switchOn, p->surface | 0xFF000000), 3.0);
    EXPECT_GE(contrastRatio(p->switchOff, p->surface | 0xFF000000), 3.0);
  }
}

TEST(AppThemeTest, RecognisesTheHighContrastThemesByName) {
  for (const char* name : {"HighContrast", "HighContrastInverse", "HighContrast:dark"}) {
    EXPECT_TRUE(AppTheme::isHighContrastTheme(name)) << name;
  }
  for (const char* name : {"", "Adwaita", "Adwaita:dark", "Breeze-HighContrast"}) {
    EXPECT_FALSE(AppTheme::isHighContrastTheme(name)) << name;
  }
}

TEST(AppThemeTest, TextSizesAreInPointsSoTheDesktopsScalingApplies) {
  for (const auto* palette : {&AppTheme::darkPalette(), &AppTheme::highContrastPalette()}) {
    const auto css = AppTheme::css(*palette);
    std::size_t at = 0;
    int sizes = 0;
    while ((at = css.find("font-size:", at)) != std::string::npos) {
      const auto end = css.find(';', at);
      const auto value = css.substr(at, end - at);
      EXPECT_NE(value.find("pt"), std::string::npos) << value;
      ++sizes;
      at = end;
    }
    EXPECT_GE(sizes, 7);
  }
}

}  // namespace
}  // namespace vimo
