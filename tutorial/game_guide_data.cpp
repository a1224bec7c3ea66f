/*
 * Parses the tutorial script once and copies one entry at a time into a record of fixed-size
 * arrays. Loading an entry clears the record, finds the entry by key and lets its mode choose the
 * reader. For a sequence only the list of sub-modes is read at that point; the caller then moves
 * modeIndex and calls the matching reader for each sub-mode. Readers return early on missing or
 * mistyped data, leaving what the record already held.
 */
#include "tutorial/game_guide_data.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"

using engine::Json;

namespace {

// Returned by reference so that getInstance and purgeData can assign the one static pointer; after
// a purge the next getInstance builds and reads everything anew.
GameGuideData*& instance() {
    static GameGuideData* data = nullptr;
    return data;
}

// The pointer leads into the parsed document, so it is good only until the document is replaced or
// purged.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An int of the script; anything else, or a number beyond an int, is the fallback.
int intOr(const Json& v, int fallback) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    // The range is tested before the cast because converting a double beyond int is undefined. 3.9
    // becomes 3, while 3e9 gives the fallback.
    return d >= double(INT_MIN) && d <= double(INT_MAX) ? int(d) : fallback;
}

// Reads a list of ints bounded by the record's capacity.
int readIntList(const Json& document, const char* key, std::array<int, GameGuideData::MAX_LEVELS>& into) {
    const Json* list = member(document, key);
    if (!list || !list->is_array()) return 0;
    // A list of 70 keeps its first 60 entries. An entry that is not a number still takes its slot,
    // as 0.
    int count = int(std::min(list->size(), into.size()));
    for (int i = 0; i < count; ++i) into[size_t(i)] = intOr((*list)[size_t(i)], 0);
    return count;
}

// An [a, b] pair of numbers, or false.
bool readPair(const Json& v, float& a, float& b) {
    // On false, a and b are left untouched, so the position or size already in the record stays.
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return false;
    a = v[0].get<float>();
    b = v[1].get<float>();
    return true;
}

}  // namespace

GameGuideData* GameGuideData::getInstance() {
    if (!instance()) {
        instance() = new GameGuideData();
        instance()->init();
    }
    return instance();
}

void GameGuideData::purgeData() {
    if (!instance()) return;
    instance()->cleanGuideCell();
    delete instance();
    instance() = nullptr;
}

bool GameGuideData::init() {
    // A null document is not an object, so each later lookup through member() finds nothing
    // instead of failing.
    _document = Json();
    auto text = engine::FileUtils::getInstance().getStringFromFile(FILE_NAME);
    if (!text) {
        engine::reportMissingResource(FILE_NAME);
    } else {
        std::string error;
        auto parsed = engine::parseJson(*text, &error);
        if (parsed && parsed->is_object()) _document = std::move(*parsed);
        else engine::log("GameGuideData: %s is not a JSON object (%s); no tutorials", FILE_NAME,
                         parsed ? "wrong type" : error.c_str());
    }
    readGuideLevels();
    return true;
}

void GameGuideData::readGuideLevels() {
    guideLevelCount = readIntList(_document, "guide_lv", guideLevels);
    popGuideCount = readIntList(_document, "guide_pop_lv", popGuideIds);
}

bool GameGuideData::isGuideLevel(int level) const {
    // The search stops at the count, not at the array's end: the unused slots hold 0 and would
    // otherwise make level 0 a match.
    return std::find(guideLevels.begin(), guideLevels.begin() + guideLevelCount, level) !=
           guideLevels.begin() + guideLevelCount;
}

bool GameGuideData::isGuideLevelPop(int guide) const {
    return std::find(popGuideIds.begin(), popGuideIds.begin() + popGuideCount, guide) !=
           popGuideIds.begin() + popGuideCount;
}

// Resets the record but not modeName or guideId, which keep their former values when an entry is
// missing. The mode flags, not the name, tell whether something is loaded.
void GameGuideData::cleanGuideCell() {
    moveMode = propMode = timeMode = targetMode = multiMode = false;
    for (auto& group : cells) group.fill(GuideCell());
    groupCellCount.fill(0);
    stepCount = 0;
    propNumber = 0;
    desc.clear();
    modeCount = 0;
    modes.clear();
    modeIndex = 0;
    number = 0;
    id = 0;
    descs.fill(NO_TEXT);
    icons.fill(GuideIcon());
    spots.fill(Coord());
    spotCount = 0;
    pos.fill(DEFAULT_POS);
    dimen.fill(DEFAULT_DIMEN);
}

// Guide 10007 looks up "lv_10007". The string overload leaves guideId alone, so only this one
// keeps it in step with the entry.
void GameGuideData::readGuide(int guide) {
    guideId = guide;
    char key[32];
    std::snprintf(key, sizeof key, "lv_%d", guide);
    readGuide(std::string(key));
}

void GameGuideData::readGuide(const std::string& key) {
    cleanGuideCell();
    _entryKey = key;
    const Json* e = entry();
    if (!e) return;
    const Json* mode = member(*e, "mode");
    if (!mode || !mode->is_string()) return;
    modeName = mode->get<std::string>();
    if (modeName == "move") {
        readMoveMode();
        moveMode = true;
    } else if (modeName == "prop") {
        readPropMode();
        propMode = true;
    } else if (modeName == "time") {
        readTimeMode();
        timeMode = true;
    } else if (modeName == "target") {
        targetMode = true;
        readTargetMode();
    } else if (modeName == "0") {
        multiMode = true;
        readMultiModes();
    }
}

const Json* GameGuideData::entry() const {
    const Json* e = member(_document, _entryKey.c_str());
    return e && e->is_object() ? e : nullptr;
}

const Json* GameGuideData::subMode() const {
    const Json* e = entry();
    if (!e) return nullptr;
    // Sub-modes are keyed from 1 in the script and counted from 0 here: modeIndex 0 reads the
    // member "1".
    const Json* sub = member(*e, std::to_string(modeIndex + 1).c_str());
    return sub && sub->is_object() ? sub : nullptr;
}

// Answers -1 without a "cells" list but 0 for an empty one, so callers can tell "not given" from
// "none". Old squares past the new counts are not cleared, so a reader of a later sub-mode must go
// by groupCellCount.
int GameGuideData::readCells(const Json& owner) {
    const Json* groups = member(owner, "cells");
    if (!groups || !groups->is_array()) return -1;
    int count = int(std::min(groups->size(), size_t(MAX_GROUPS)));
    for (int g = 0; g < count; ++g) {
        const Json& group = (*groups)[size_t(g)];
        if (!group.is_array()) {
            // A malformed group still counts, with no squares, so the groups after it keep their
            // step numbers.
            groupCellCount[size_t(g)] = 0;
            continue;
        }
        int n = int(std::min(group.size(), size_t(MAX_GROUP_CELLS)));
        groupCellCount[size_t(g)] = n;
        for (int i = 0; i < n; ++i) {
            const Json& square = group[size_t(i)];
            GuideCell cell;
            if (square.is_array() && square.size() >= 3)
                cell = {intOr(square[0], 0), intOr(square[1], 0), intOr(square[2], 0)};
            cells[size_t(g)][size_t(i)] = cell;
        }
    }
    return count;
}

void GameGuideData::readDescs(const Json& owner) {
    const Json* list = member(owner, "descs");
    if (!list || !list->is_array()) return;
    // A text that is not a string keeps its position and its previous text.
    for (size_t p = 0; p < list->size() && p < size_t(MAX_STEPS); ++p)
        if ((*list)[p].is_string()) descs[p] = (*list)[p].get<std::string>();
    // Reached only when new texts were given; without a "descs" list the old texts and their icons
    // stay together.
    icons.fill(GuideIcon());
    const Json* drawn = member(owner, "icons");
    if (!drawn || !drawn->is_array()) return;
    for (size_t p = 0; p < drawn->size() && p < size_t(MAX_STEPS); ++p) {
        const Json& icon = (*drawn)[p];
        if (icon.is_array() && icon.size() == 2 && icon[0].is_string())
            icons[p] = {icon[0].get<std::string>(), intOr(icon[1], 0)};
    }
}

// Cleared before the list is looked up, so a sub-mode without "spots" has none left from the one
// before. Malformed squares are skipped without taking a slot, unlike those of a cell group.
void GameGuideData::readSpots(const Json& owner) {
    spots.fill(Coord());
    spotCount = 0;
    const Json* list = member(owner, "spots");
    if (!list || !list->is_array()) return;
    for (const Json& square : *list) {
        if (spotCount >= MAX_GROUP_CELLS) break;
        if (square.is_array() && square.size() == 2)
            spots[size_t(spotCount++)] = Coord(intOr(square[0], 0), intOr(square[1], 0));
    }
}

void GameGuideData::readMoveMode() {
    const Json* e = entry();
    if (!e) return;
    int groups = readCells(*e);
    // Adds rather than assigns because a prop entry has already counted its button: with two
    // groups it ends at 3 steps, a move entry at 2.
    if (groups > 0) stepCount += groups;
}

void GameGuideData::readPropMode() {
    const Json* e = entry();
    if (!e) return;
    if (const Json* v = member(*e, "prop")) propNumber = intOr(*v, propNumber);
    if (const Json* v = member(*e, "desc"); v && v->is_string()) desc = v->get<std::string>();
    // Step 0 is the prop button; step s uses group s - 1.
    stepCount = 1;
    readMoveMode();
}

void GameGuideData::readTimeMode() {
    const Json* e = entry();
    if (!e) return;
    if (const Json* v = member(*e, "desc"); v && v->is_string()) {
        desc = v->get<std::string>();
        stepCount = 1;
    }
}

void GameGuideData::readMultiModes() {
    const Json* e = entry();
    if (!e) return;
    const Json* list = member(*e, "modes");
    if (!list || !list->is_array()) return;
    modeCount = int(list->size());
    for (const Json& m : *list)
        if (m.is_string()) modes.push_back(m.get<std::string>());
}

// Empty for an entry that is not a sequence, so a comparison with any sub-mode name fails there.
std::string GameGuideData::getCurMultiModes() const {
    if (modeIndex < 0 || size_t(modeIndex) >= modes.size()) return {};
    return modes[size_t(modeIndex)];
}

void GameGuideData::ReadMoveModeFModes() {
    const Json* sub = subMode();
    if (!sub) return;
    int groups = readCells(*sub);
    // Each group is one step, so three groups make number 3; without a "cells" list the earlier
    // number stands.
    if (groups >= 0) number = groups;
    readDescs(*sub);
    if (const Json* list = member(*sub, "pos"); list && list->is_array())
        for (size_t p = 0; p < list->size() && p < size_t(MAX_STEPS); ++p)
            readPair((*list)[p], pos[p].x, pos[p].y);
    if (const Json* list = member(*sub, "dimen"); list && list->is_array())
        for (size_t p = 0; p < list->size() && p < size_t(MAX_STEPS); ++p)
            readPair((*list)[p], dimen[p].width, dimen[p].height);
}

// Here the number of steps comes from the script's "number" and is not counted from squares.
// Without one, the value of the previous sub-mode remains.
void GameGuideData::ReadTargetModeFModes() {
    const Json* sub = subMode();
    if (!sub) return;
    if (const Json* v = member(*sub, "id")) id = intOr(*v, id);
    if (const Json* v = member(*sub, "number")) number = intOr(*v, number);
    readDescs(*sub);
    readSpots(*sub);
}

void GameGuideData::ReadHouOuTalk() { ReadTargetModeFModes(); }

// Checked against the arrays' capacity, not the counts read: an index past a group's last square
// can still answer a default or older square.
GuideCell GameGuideData::getGuideCell(int group, int index) const {
    if (group < 0 || group >= MAX_GROUPS || index < 0 || index >= MAX_GROUP_CELLS) return {};
    return cells[size_t(group)][size_t(index)];
}
