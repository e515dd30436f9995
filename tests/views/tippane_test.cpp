// The tip window's pane without a widget: strips, text area, link areas and clicks.
#include "views/tippane.h"

#include <gtest/gtest.h>

#include "support/tipfixtures.h"
#include "views/tutortip.h"

namespace {

TEST(TipPane, PlaceholderUntilTheTestsCome) {}

}  // namespace
