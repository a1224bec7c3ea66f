// Layout files: the tree they build, what a bad file or field turns into, the
// checks the layout tool runs, and the timeline's exact timing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/harness/dumps.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "tests/unit/ui_fixture.h"

using namespace engine;
using ui_test::UiTest;

namespace {

constexpr const char* SAMPLE = "csb/sample.csb";

// Gives each test a folder of its own at the front of the search path, so layouts written during
// the test are found by name like shipped ones.
class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id and the test's name keep runs at the same time from writing into, or
        // removing, each other's folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("tidepool-layout-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        FileUtils::getInstance().addSearchPathFront(_folder.string());
    }
    void TearDown() override {
        UiTest::TearDown();
        std::filesystem::remove_all(_folder);
    }
    void write(const std::string& name, const std::string& text) {
        std::filesystem::path path = _folder / name;
        // Names such as csb/keys.csb carry a folder that does not exist yet, and opening the
        // stream would not create it.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before a loader opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The root of a one-file layout whose root widget is `rootFields`.
    RefPtr<Widget> loadRoot(const std::string& rootFields) {
        write("t.csb", R"({"root": {)" + rootFields + "}}");
        // Every call writes the same file name, so without the purge the loader could answer from
        // the text of an earlier call.
        LayoutLoader::purge();
        return LayoutLoader::getInstance()->load("t.csb", false).root;
    }
    // Puts the tree in the scene and attaches its timeline to the root, since both need the
    // scene's frames to advance. The timeline is idle afterwards: a test still has to call play.
    // The root is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    LoadedLayout loadSample() {
        LoadedLayout layout = LayoutLoader::getInstance()->load(SAMPLE, true);
        EXPECT_TRUE(layout.root);
        scene->addChild(layout.root.get());
        layout.root->runAction(layout.timeline.get());
        return layout;
    }

    std::filesystem::path _folder;
};

// --- the tree ---------------------------------------------------------------------

TEST_F(LayoutTest, SampleBuildsEveryKindFoundByNameAnywhere) {
    LoadedLayout layout = loadSample();
    Widget* root = layout.root.get();
    EXPECT_EQ(root->getName(), "Panel_root");
    EXPECT_EQ(root->getContentSize(), Size(480, 800));  // the design size when none is given
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    // Centres are compared in world space, so a wrong position in any parent shows up as well.
    // Panel_page1 lies at 500, which is 240 + 260: one page width to the right of the centre of
    // PageView_1.
    struct Expect {
        const char* name;
        const char* type;
        Vec2 worldCentre;
    };
    // Image_bg (300 x 400) is centred at (240, 400): its corner is at (90, 200).
    const Expect expected[] = {
        {"Image_bg", "ImageView", {240, 400}},      {"Button_guanbi", "Button", {370, 580}},
        {"Button_ok", "Button", {240, 260}},        {"CheckBox_sound", "CheckBox", {150, 400}},
        {"Text_title", "Text", {240, 550}},         {"LoadingBar_jindu", "LoadingBar", {240, 450}},
        {"PageView_1", "PageView", {240, 340}},     {"Button_1_1", "Button", {170, 340}},
        {"Panel_page1", "Panel", {500, 340}},       {"Image_item", "ImageView", {160, 240}},
    };
    for (const Expect& e : expected) {
        Widget* w = findWidget(root, e.name);
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->getClassName(), e.type) << e.name;
        EXPECT_EQ(centreOf(w), e.worldCentre) << e.name;
    }
    // The search includes the widget it starts from. An unknown name and a null root both give
    // null.
    EXPECT_EQ(findWidget(root, "Panel_root"), root);
    EXPECT_EQ(findWidget(root, "Button_nothing"), nullptr);
    EXPECT_EQ(findWidget(nullptr, "Image_bg"), nullptr);

    auto* ok = findWidgetAs<Button>(root, "Button_ok");
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_TRUE(ok->isPressedActionEnabled());
    EXPECT_EQ(ok->getContentSize(), Size(40, 20));  // from its picture
    EXPECT_EQ(findWidget(root, "Button_guanbi")->getLocalZOrder(), 5);
    EXPECT_TRUE(findWidgetAs<CheckBox>(root, "CheckBox_sound")->isSelected());
    EXPECT_EQ(findWidgetAs<TextAtlas>(root, "AtlasLabel_coins")->getString(), "120");
    // Three digits share the 24 points of width, so each takes a cell 8 wide and 12 high.
    EXPECT_EQ(findWidget(root, "AtlasLabel_coins")->getContentSize(), Size(24, 12));
    EXPECT_EQ(findWidgetAs<Text>(root, "Text_title")->getTextColor(), Color4B(255, 220, 0, 255));
    auto* bar = findWidgetAs<LoadingBar>(root, "LoadingBar_jindu");
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    Widget* hidden = findWidget(root, "Image_hidden");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getOpacity(), 128);
    EXPECT_EQ(hidden->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(hidden->getScaleX(), 2);
    EXPECT_EQ(hidden->getScaleY(), 0.5f);
    EXPECT_EQ(hidden->getRotation(), 90);
    auto* pages = findWidgetAs<PageView>(root, "PageView_1");
    EXPECT_EQ(pages->getPageCount(), 2);
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(260, 80));
    auto* list = findWidgetAs<ScrollView>(root, "ScrollView_list");
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 90));
    // The content is 90 high and offset 0 shows its bottom, so the top is reached by moving it
    // down by the 60 that do not fit.
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -60));  // showing the top
    // The message is evaluated when the check fails, and then there is a first line to show.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(LayoutTest, SceneDumpNamesEachWidgetsKindPictureAndText) {
    LoadedLayout layout = loadSample();
    auto dump = dumpSceneTree(layout.root.get());
    // A std::function because the search calls itself, which a lambda held in auto cannot do by
    // name. It returns a pointer into the dump, so the dump has to outlive the result.
    std::function<const nlohmann::ordered_json*(const nlohmann::ordered_json&, const std::string&)> find =
        [&](const nlohmann::ordered_json& node, const std::string& name) -> const nlohmann::ordered_json* {
        if (node["name"] == name) return &node;
        for (const auto& child : node["children"])
            if (const auto* found = find(child, name)) return found;
        return nullptr;
    };
    // A null in frame or text is a value to compare and not a gap: the dump must write null where
    // a widget has no picture or no text, as for the text of a button.
    struct Expect {
        const char* name;
        const char* type;
        nlohmann::ordered_json frame, text;
    };
    const Expect expected[] = {
        {"Button_ok", "Button", "btn_normal.png", nullptr},
        {"CheckBox_sound", "CheckBox", "check_on.png", nullptr},
        {"Image_bg", "ImageView", "panel.png", nullptr},
        {"AtlasLabel_coins", "TextAtlas", nullptr, "120"},
        {"Text_title", "Text", nullptr, "Hello"},
        {"LoadingBar_jindu", "LoadingBar", "bar.png", nullptr},
    };
    for (const Expect& e : expected) {
        const auto* node = find(dump, e.name);
        ASSERT_NE(node, nullptr) << e.name;
        EXPECT_EQ((*node)["type"], e.type) << e.name;
        EXPECT_EQ((*node)["frame"], e.frame) << e.name;
        EXPECT_EQ((*node)["text"], e.text) << e.name;
    }
}

TEST_F(LayoutTest, FileThatCannotBeReadGivesNoTreeAndOneLineNamingFileAndFault) {
    // The fault is a part of the expected log line. An empty file counts as broken JSON and not as
    // a missing file, and a newer version is refused even though its root could be read.
    struct Case {
        const char* file;
        const char* content;  // null: no such file
        const char* fault;
    };
    const Case cases[] = {
        {"csb/none.csb", nullptr, "no such file"},
        {"bad/syntax.csb", R"({"root": {"kind": "Panel",})", "not JSON"},
        {"bad/array.csb", R"([{"root": {}}])", "one object"},
        {"bad/rootless.csb", R"({"widgets": []})", "no \"root\""},
        {"bad/root_string.csb", R"({"root": "Panel"})", "no \"root\""},
        {"bad/newer.csb", R"({"version": 2, "root": {}})", "version 2"},
        {"bad/empty.csb", "", "not JSON"},
    };
    for (const Case& c : cases) {
        if (c.content) write(c.file, c.content);
        logLines.clear();
        LoadedLayout layout = LayoutLoader::getInstance()->load(c.file, true);
        EXPECT_FALSE(layout.root) << c.file;
        EXPECT_FALSE(layout.timeline) << c.file;
        ASSERT_EQ(logLines.size(), 1u) << c.file;
        EXPECT_NE(logLines[0].find(c.file), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.fault), std::string::npos) << logLines[0];
        // The short way of loading must fail as well. Lines it logs are not counted, because the
        // next case clears the log first.
        EXPECT_EQ(LayoutLoader::getInstance()->createNode(c.file), nullptr);
    }
}

TEST_F(LayoutTest, BadFieldGetsItsDefaultAndALineSayingWhere) {
    // Each case breaks one field of the root or of a child, and holds checks that the field fell
    // back while the rest of the tree was still built. The log must gain exactly one line for it.
    struct Case {
        const char* fields;
        const char* field;  // named in the log line
        std::function<bool(Widget*)> holds;
    };
    // An unknown kind becomes a Panel and its other fields still count, so the size of 10 x 10
    // survives. A misspelt field such as postion is reported under the name it was given. A bad
    // child is dropped without its siblings; having no name, it is reported by its place, root/0,
    // while named widgets are reported by name.
    const Case cases[] = {
        {R"("kind": "Slider", "size": [10, 10])", "kind",
         [](Widget* w) { return w->getClassName() == "Panel" && w->getContentSize() == Size(10, 10); }},
        {R"("position": "middle")", "position", [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"("position": [1, 2, 3])", "position", [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"("position": [1e9, 0])", "position", [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"("size": [-5, 10])", "size", [](Widget* w) { return w->getContentSize() == Size(480, 800); }},
        {R"("opacity": 300)", "opacity", [](Widget* w) { return w->getOpacity() == 255; }},
        {R"("opacity": 12.5)", "opacity", [](Widget* w) { return w->getOpacity() == 255; }},
        {R"("visible": "no")", "visible", [](Widget* w) { return w->isVisible(); }},
        {R"("scale": [2])", "scale", [](Widget* w) { return w->getScaleX() == 1 && w->getScaleY() == 1; }},
        {R"("color": [255, 0])", "color", [](Widget* w) { return w->getColor() == Color3B::WHITE; }},
        {R"("name": 5)", "name", [](Widget* w) { return w->getName().empty(); }},
        {R"("tag": "x")", "tag", [](Widget* w) { return w->getTag() == Node::INVALID_TAG; }},
        {R"("postion": [5, 5])", "postion", [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"("children": {"kind": "Button"})", "children", [](Widget* w) { return w->getChildrenCount() == 0; }},
        {R"("children": [7, {"kind": "Button", "name": "Button_x"}])", "root/0",
         [](Widget* w) { return w->getChildrenCount() == 1 && findWidget(w, "Button_x"); }},
        {R"("children": [{"kind": "Button", "name": "Button_x", "zoomOnPress": 1}])", "Button_x: zoomOnPress",
         [](Widget* w) { return !findWidgetAs<Button>(w, "Button_x")->isPressedActionEnabled(); }},
        {R"("children": [{"kind": "TextAtlas", "name": "t", "text": "9", "itemSize": [0, 5]}])", "t: itemSize",
         [](Widget* w) { return findWidgetAs<TextAtlas>(w, "t")->getString() == "9"; }},
        {R"("children": [{"kind": "LoadingBar", "name": "b", "percent": 101}])", "b: percent",
         [](Widget* w) { return findWidgetAs<LoadingBar>(w, "b")->getPercent() == 0; }},
        {R"("children": [{"kind": "ImageView", "name": "i", "picture": "panel.png", "pictureSource": "web"}])",
         "i: pictureSource", [](Widget* w) { return findWidget(w, "i")->getContentSize() == Size(30, 30); }},
    };
    for (const Case& c : cases) {
        logLines.clear();
        // Holding the reference keeps the tree alive while holds looks through it.
        RefPtr<Widget> root = loadRoot(c.fields);
        ASSERT_TRUE(root) << c.fields;
        EXPECT_TRUE(c.holds(root.get())) << c.fields;
        ASSERT_EQ(logLines.size(), 1u) << c.fields;
        EXPECT_NE(logLines[0].find("t.csb"), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.field), std::string::npos) << logLines[0];
    }
}

TEST_F(LayoutTest, WidgetsNestedTooDeepAreLeftOut) {
    std::string nested = R"("kind": "Panel")";
    // Builds from the inside out, each pass wrapping the text in one more panel. With the
    // innermost panel this makes MAX_DEPTH + 11 levels.
    for (int i = 0; i < LayoutLoader::MAX_DEPTH + 10; ++i) nested = R"("kind": "Panel", "children": [{)" + nested + "}]";
    RefPtr<Widget> root = loadRoot(nested);
    ASSERT_TRUE(root);
    int depth = 0;
    // Counts the steps from the root down to the last panel, so MAX_DEPTH levels give MAX_DEPTH -
    // 1 steps.
    for (Node* n = root.get(); !n->getChildren().empty(); n = n->getChildren().at(0)) ++depth;
    EXPECT_EQ(depth, LayoutLoader::MAX_DEPTH - 1);
    // The 11 surplus levels hang below one another, so cutting at the first of them drops them all
    // and one line is enough.
    EXPECT_EQ(logLinesWith("left out").size(), 1u);
}

// A layout costs its widgets to build and their area to draw, on every
// frame it is shown: both are bounded before the layout reaches the screen.
TEST_F(LayoutTest, LayoutsTooCostlyToBuildOrDrawAreRefused) {
    // Returns the fields of a panel with count copies of one child. The result can itself be
    // passed as the child, which is how the cases below nest.
    auto children = [](size_t count, const std::string& child) {
        std::string list;
        for (size_t i = 0; i < count; ++i) list += (i ? "," : "") + std::string("{") + child + "}";
        return R"("kind": "Panel", "children": [)" + list + "]";
    };
    const std::string screen = R"("kind": "Panel", "size": [480, 800])";
    // The root counts too, in both sums: 1023 children and the root make the 1024 that still load,
    // and 40 full screens on a root of the default size make 41. Nested lists add up, so 1 + 4 + 4
    // x 300 = 1205 is refused although no single list is longer than 300.
    struct Case {
        const char* what;
        std::string root;
        const char* fault;  // null: it loads
    };
    // Area is measured after the parents' scale: 100 panels of 20 x 20 cover about a tenth of a
    // screen, but scaled by 50 each is 1000 x 1000 and larger than the screen. One widget counts
    // for at most one screen, so the panel of 90000 x 90000 and its root stay far below 32.
    const Case cases[] = {
        {"200,000 images", children(200000, R"("kind": "ImageView")"), "more than 1024 widgets"},
        {"widgets nested in widgets", children(4, children(300, "")), "more than 1024 widgets"},
        {"at the bound", children(1023, ""), nullptr},
        {"40 full screens", children(40, screen), "cover 41 screens, more than 32"},
        {"small widgets scaled up by their parent",
         children(1, R"("scale": 50, )" + children(100, R"("kind": "Panel", "size": [20, 20])")),
         "more than 32"},
        {"one huge widget counts as a screen", children(1, R"("kind": "Panel", "size": [90000, 90000])"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        RefPtr<Widget> root = loadRoot(c.root);
        EXPECT_EQ(bool(root), c.fault == nullptr);
        // A layout that loads has no fault to look for, so the rest is for refused ones.
        if (!c.fault) continue;
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.fault), std::string::npos) << logLines[0];
        // Reads the file that loadRoot left behind: the layout tool must report the same layout
        // that the game refuses.
        EXPECT_FALSE(LayoutLoader::check("t.csb", false).problems.empty());
    }
}

TEST_F(LayoutTest, MissingPictureIsReportedOnceAndKeptByName) {
    RefPtr<Widget> root = loadRoot(R"("children": [{"kind": "ImageView", "name": "i", "picture": "nowhere.png",
                                       "size": [20, 20]}])");
    Widget* image = findWidget(root.get(), "i");
    // The name is kept although no picture was found, so a dump can still tell which one is
    // wanted. The size comes from the file, as there is no picture to take it from.
    EXPECT_EQ(image->getShownFrameName(), "nowhere.png");
    EXPECT_EQ(image->getContentSize(), Size(20, 20));
    EXPECT_EQ(getMissingResourceCount() > 0, true);
}

// --- the checks of the layout tool ----------------------------------------------

TEST_F(LayoutTest, CheckFindsWhatTheArtistMustFix) {
    // One file with nine faults in its widgets, names, animations and tracks. The check has to
    // carry on after each of them, so that one run lists everything.
    write("csb/faulty.csb", R"({"root": {"kind": "Panel", "children": [
        {"kind": "Sprite", "name": "Image_a"},
        {"kind": "Button", "name": "Button_a", "normal": "btn_normal.png", "pressed": "no_such_frame.png"},
        {"kind": "Button", "name": "Button_a", "normal": "btn_normal.png"},
        {"kind": "ImageView", "name": "Image_b", "picture": "no/such/file.png", "pictureSource": "file"},
        {"kind": "TextAtlas", "name": "AtlasLabel_a", "charMap": "no_font.png", "itemSize": [8, 8]}]},
      "timeline": {"animations": [{"name": "jinru", "from": 0, "to": 10}, {"name": "jinru", "from": 0, "to": 5},
                                  {"name": "tuichu", "from": 9, "to": 3}],
                   "tracks": [{"widget": "Image_gone", "property": "position", "keyframes": [{"frame": 0, "value": [0, 0]}]},
                              {"widget": "Button_a", "property": "colour", "keyframes": []}]}})");
    LayoutReport report = LayoutLoader::check("csb/faulty.csb", true);
    EXPECT_TRUE(report.readable);
    const char* expected[] = {
        "unknown kind \"Sprite\"",
        "\"no_such_frame.png\" is not a frame of the loaded sheets",
        "\"no/such/file.png\" is not a file on the search path",
        "\"no_font.png\" is not a file on the search path",
        "name \"Button_a\" is carried by 2 widgets",
        "a second animation named \"jinru\"",
        "tuichu",  // frames the wrong way round
        "animates \"Image_gone\", which no widget is called",
        "property: expected",
    };
    // Looks for each text in any of the problems, so the test does not depend on the order in
    // which they are found.
    for (const char* text : expected) {
        bool found = false;
        for (const auto& p : report.problems) found = found || p.find(text) != std::string::npos;
        EXPECT_TRUE(found) << text;
    }
    // The search above would miss a problem that nobody expected; the equal count catches it.
    EXPECT_EQ(report.problems.size(), std::size(expected));
    EXPECT_TRUE(logLines.empty());  // a check reports, it does not log

    // The counterpart: good layouts of both file types must give no problem, or the tool would
    // send the artist after faults that are not there.
    for (const char* good : {"csb/sample.csb", "csb/plain.csb", "csb/animated.csb", "ui/UI_plain.ExportJson"}) {
        LayoutReport clean = LayoutLoader::check(good, true);
        EXPECT_TRUE(clean.readable && clean.problems.empty()) << good << ": " << clean.problems.front();
    }
    write("ui/UI_timed.ExportJson", R"({"root": {}, "timeline": {}})");
    EXPECT_EQ(LayoutLoader::check("ui/UI_timed.ExportJson", true).problems.size(), 1u);
    EXPECT_FALSE(LayoutLoader::check("csb/none.csb", true).readable);
}

// --- caches ------------------------------------------------------------------------

TEST_F(LayoutTest, ReleasingTheSharedStateLeavesWhatIsOnScreenAlone) {
    LoadedLayout first = loadSample();
    LayoutLoader* loader = LayoutLoader::getInstance();
    EXPECT_EQ(loader->getCachedFileCount(), 1u);
    EXPECT_EQ(loader->getCachedTimelineCount(), 1u);
    RefPtr<Widget> second = loader->createNode(SAMPLE);
    // The file and the timeline data are cached, but widgets are not: two loads of one file must
    // not share a tree, or changing one screen would change the other.
    EXPECT_NE(second.get(), first.root.get());  // each load is a tree of its own
    LayoutLoader::releaseSharedState(SAMPLE);
    EXPECT_EQ(LayoutLoader::getInstance()->getCachedFileCount(), 0u);
    EXPECT_EQ(LayoutLoader::getInstance()->getCachedTimelineCount(), 0u);
    // Played after the release, this animation needs its keyframes when the cache has let go of
    // them, so a timeline already handed out has to keep its data alive itself.
    ASSERT_TRUE(first.timeline->play("jinru", false));
    runFrames(30);
    EXPECT_EQ(findWidget(first.root.get(), "Image_bg")->getPosition(), Vec2(240, 400));
}

// --- timelines ---------------------------------------------------------------------

TEST_F(LayoutTest, TimelinePlaysAnAnimationFrameByFrameAndEndsOnItsLastFrame) {
    LoadedLayout layout = loadSample();
    Timeline* timeline = layout.timeline.get();
    Widget* bg = findWidget(layout.root.get(), "Image_bg");
    Widget* title = findWidget(layout.root.get(), "Text_title");
    Widget* hidden = findWidget(layout.root.get(), "Image_hidden");
    int ends = 0;
    timeline->setAnimationEndCallback("jinru", [&] { ++ends; });
    // Attaching the timeline to the root does not start it, and asking for an unknown animation
    // returns false and leaves it idle.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FALSE(timeline->play("nothing", false));
    ASSERT_TRUE(timeline->play("jinru", false));
    // The first frame shows at once.
    EXPECT_EQ(bg->getPosition(), Vec2(240, 1200));
    EXPECT_EQ(title->getOpacity(), 0);
    struct Sample {
        int frame;
        float y;
        int opacity;
        bool visible;
    };
    // Linear from 1200 to 400 over 30 frames; visibility steps at frame 20.
    const Sample samples[] = {{2, 1146.67f, 17, false}, {12, 880, 102, false}, {18, 720, 153, false},
                              {20, 666.67f, 170, true}, {28, 453.33f, 238, true}};
    int at = 0;
    for (const Sample& s : samples) {
        // The samples name frames counted from the start, while runFrames advances by a number of
        // frames, so the difference is passed.
        runFrames(s.frame - at);
        at = s.frame;
        EXPECT_NEAR(bg->getPositionY(), s.y, 0.01) << s.frame;
        EXPECT_EQ(title->getOpacity(), s.opacity) << s.frame;
        EXPECT_EQ(hidden->isVisible(), s.visible) << s.frame;
        EXPECT_EQ(ends, 0) << s.frame;
    }
    // This is frame 29: the end must not be announced one frame early.
    runFrames(1);
    EXPECT_EQ(ends, 0);
    runFrames(1);  // frame 30: 0.5 s
    EXPECT_EQ(bg->getPosition(), Vec2(240, 400));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->isPlaying());
    // The end callback fires once; frames that follow a finished animation must not repeat it.
    runFrames(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(LayoutTest, LoopingAnimationGoesRoundWithTheTimeLeftOver) {
    LoadedLayout layout = loadSample();
    Timeline* timeline = layout.timeline.get();
    Widget* bg = findWidget(layout.root.get(), "Image_bg");
    Widget* ok = findWidget(layout.root.get(), "Button_ok");
    int rounds = 0;
    // Called at the end of each round, which is how the test counts rounds of an animation that
    // does not stop by itself.
    timeline->setLastFrameCallback([&] { ++rounds; });
    ASSERT_TRUE(timeline->play("act", true));  // frames 100 to 130
    runFrames(5);
    EXPECT_EQ(ok->getRotation(), 0);  // a step keyframe holds until frame 110
    // Now at frame 115, half-way through the 30 frames. The rotation is 30 - 30 x 5 / 20 = 22.5,
    // five frames after the step ended at 110.
    runFrames(10);
    EXPECT_NEAR(bg->getScaleX(), 1.2, 1e-4);
    EXPECT_NEAR(bg->getScaleY(), 0.8, 1e-4);
    EXPECT_NEAR(ok->getRotation(), 22.5, 1e-3);  // linear 30 -> 0 over frames 110..130
    runFrames(15);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(timeline->isPlaying());
    // Together 75 frames have run: two rounds of 30 and 15 frames of the third. A loop that lost
    // or gained time at its turn would miss the scale checked below.
    runFrames(15 + 30);
    EXPECT_EQ(rounds, 2);
    EXPECT_NEAR(bg->getScaleX(), 1.2, 1e-4);  // half-way through the third round
    timeline->removeAnimation("act");
    EXPECT_FALSE(timeline->hasAnimation("act"));
    EXPECT_TRUE(timeline->hasAnimation("jinru"));
    timeline->pause();
    // The third round had 15 frames left, so 30 more would have finished it if the timeline had
    // kept running.
    runFrames(30);
    EXPECT_EQ(rounds, 2);
}

TEST_F(LayoutTest, BadKeyframesAreLeftOutAndTheRestStillAnimate) {
    // Of the two keyframes on frame 30 the first is kept, even though its ease is unknown. The one
    // with the value 600 and the one without a frame are faulty in themselves, and a frame rate of
    // 0 falls back to the default.
    write("csb/keys.csb", R"({"root": {"children": [{"kind": "ImageView", "name": "i"}]},
      "timeline": {"frameRate": 0, "animations": [{"name": "a", "from": 0, "to": 60}],
        "tracks": [{"widget": "i", "property": "opacity", "keyframes": [
          {"frame": 0, "value": 0}, {"frame": 60, "value": 600}, {"frame": 30, "value": 255, "ease": "wobble"},
          {"frame": 30, "value": 10}, {"value": 5}]}]}})");
    LoadedLayout layout = LayoutLoader::getInstance()->load("csb/keys.csb", true);
    ASSERT_TRUE(layout.root);
    EXPECT_EQ(logLines.size(), 5u);  // rate, value, ease, second frame 30, no frame
    scene->addChild(layout.root.get());
    layout.root->runAction(layout.timeline.get());
    EXPECT_EQ(layout.timeline->getFrameRate(), TimelineData::DEFAULT_FRAME_RATE);
    layout.timeline->play("a", false);
    runFrames(15);
    // Half-way from 0 to the 255 of frame 30 is 127.5, which rounds to 128. Had the second
    // keyframe on frame 30 won, the opacity would be about 5.
    EXPECT_EQ(findWidget(layout.root.get(), "i")->getOpacity(), 128);
}

// A hostile track: too many keyframes is refused before they are read; many
// bad ones are read in linear time and listed only up to a bound.
TEST_F(LayoutTest, HugeTracksAreRefusedOrReadInLinearTimeAndLoggedBriefly) {
    // Builds a layout with one image and a single opacity track that holds count copies of the
    // same keyframe.
    auto layoutWith = [](size_t count, const std::string& keyframe) {
        std::string keys;
        for (size_t i = 0; i < count; ++i) keys += (i ? ", " : "") + keyframe;
        return R"({"root": {"children": [{"kind": "ImageView", "name": "i"}]}, "timeline": {"animations": [],
          "tracks": [{"widget": "i", "property": "opacity", "keyframes": [)" + keys + "]}]}}";
    };
    write("csb/huge.csb", layoutWith(300000, R"({"frame": 1, "value": 5})"));
    // 4000 keyframes are within the 4096 a track may have, so they are read, but 3999 of them
    // repeat the frame of the first.
    write("csb/dupes.csb", layoutWith(4000, R"({"frame": 1, "value": 5})"));
    struct Case { const char* file; size_t lines; const char* first; };
    for (const Case& c : {Case{"csb/huge.csb", 1, "300000 keyframes, more than 4096; the track is left out"},
                          Case{"csb/dupes.csb", 21, "a second keyframe on the same frame"}}) {
        logLines.clear();
        LayoutLoader::purge();
        LoadedLayout layout = LayoutLoader::getInstance()->load(c.file, true);
        // A refused or faulty track costs the layout its animation and not its widgets.
        ASSERT_TRUE(layout.root) << c.file;
        // The repeated frames are listed 20 times and then summed up in one closing line, which
        // makes 21. The refused track gives a single line.
        ASSERT_EQ(logLines.size(), c.lines) << c.file;
        EXPECT_NE(logLines[0].find(c.first), std::string::npos) << logLines[0];
        // With a single line the last is also the first, so the same text is expected again.
        EXPECT_NE(logLines.back().find(c.lines > 1 ? "more problems, not listed" : c.first), std::string::npos);
    }
}

}  // namespace
