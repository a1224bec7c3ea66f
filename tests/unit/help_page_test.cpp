#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popups/pop_layer_help_exit_about.h"

namespace {

struct SplitCase {
    const char* text;
    size_t slots;
    std::vector<std::string> paragraphs;
};

// A page's body shared among its paragraph texts: one paragraph a slot, the
// overflow kept in the last slot rather than dropped, and empty paragraphs
// (from runs of blank lines) taking no slot.
TEST(HelpPage, ParagraphsFillTheSlotsInOrderAndTheLastTakesTheRest) {
    const SplitCase cases[] = {
        {"one\n\ntwo\n\nthree", 3, {"one", "two", "three"}},
        {"one\n\ntwo", 3, {"one", "two"}},
        {"one\n\ntwo\n\nthree", 2, {"one", "two\n\nthree"}},
        {"a line\nthe same paragraph", 2, {"a line\nthe same paragraph"}},
        {"one\n\n\n\ntwo", 2, {"one", "two"}},
        {"\n\none\n\n", 2, {"one"}},
        {"", 2, {}},
        {"one\n\ntwo", 0, {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(PopLayerHelpExitAbout::splitParagraphs(c.text, c.slots), c.paragraphs) << c.text << " / " << c.slots;
}

}  // namespace
