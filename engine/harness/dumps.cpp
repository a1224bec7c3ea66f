/*
 * Reads a node tree and a key-value store into JSON, searches the tree for a drawn node by name,
 * and writes finished text to a file. The tree functions recurse from the given node and sort a
 * node's children before walking them, because the list order is taken as the drawing order. Small
 * converters decide whether a value appears as an integer, a float, text or null.
 */
#include "engine/harness/dumps.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/node.h"
#include "engine/store/store.h"

namespace engine {

namespace {
constexpr double COORDINATE_PRECISION = 1000;
// Whole numbers up to here are written as integers.
constexpr double LARGEST_EXACT_INTEGER = 9007199254740992.0;

using OrderedJson = nlohmann::ordered_json;

// 12.34567 becomes 12.346 and 5.0001 becomes the integer 5; -0.0001 rounds to negative zero, which
// the cast turns into a plain 0.
OrderedJson dumpCoordinate(double value) {
    double rounded = std::round(value * COORDINATE_PRECISION) / COORDINATE_PRECISION;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < LARGEST_EXACT_INTEGER)
        return OrderedJson(static_cast<long long>(rounded));
    return OrderedJson(rounded);
}

OrderedJson optionalText(const std::optional<std::string>& text) {
    return text ? OrderedJson(*text) : OrderedJson(nullptr);
}

// Only the exact text "true" gives true. Text that does not start with a number reads as 0.
Json storedValue(const KeyValueStore::Entry& entry) {
    switch (entry.type) {
        case KeyValueStore::Type::Bool: return entry.text == "true";
        case KeyValueStore::Type::Int: return std::strtoll(entry.text.c_str(), nullptr, 10);
        case KeyValueStore::Type::Float: return std::strtod(entry.text.c_str(), nullptr);
        case KeyValueStore::Type::String: return entry.text;
    }
    return nullptr;
}
}  // namespace

OrderedJson dumpSceneTree(Node* node) {
    node->sortAllChildren();
    Rect world = node->getWorldBoundingBox();
    OrderedJson children = OrderedJson::array();
    for (Node* child : node->getChildren()) children.push_back(dumpSceneTree(child));
    return OrderedJson{
        {"type", node->getClassName()},
        {"name", node->getName()},
        {"tag", node->getTag()},
        {"x", dumpCoordinate(node->getPositionX())},
        {"y", dumpCoordinate(node->getPositionY())},
        {"worldX", dumpCoordinate(world.getMidX())},
        {"worldY", dumpCoordinate(world.getMidY())},
        {"visible", node->isVisible()},
        {"opacity", int(node->getOpacity())},
        {"frame", optionalText(node->getShownFrameName())},
        {"text", optionalText(node->getShownText())},
        {"children", std::move(children)},
    };
}

Json dumpProfile(const KeyValueStore& store) {
    Json profile = Json::object();
    for (const auto& entry : store.getAll()) profile[entry.key] = storedValue(entry);
    return profile;
}

Node* findTopmostVisibleNode(Node* root, const std::string& name) {
    if (!root || !root->isVisible()) return nullptr;
    root->sortAllChildren();
    const auto& children = root->getChildren().raw();
    // Children of z 0 and above are drawn after their parent, the others
    // before it: top-most first is the drawing order backwards.
    size_t i = children.size();
    // With children of z -1, 0 and 2 this visits 2, then 0, and leaves `i` at 1; the node itself
    // comes next, and the last loop goes on from there to -1.
    for (; i > 0 && children[i - 1]->getLocalZOrder() >= 0; --i)
        if (Node* found = findTopmostVisibleNode(children[i - 1], name)) return found;
    if (root->getName() == name) return root;
    for (; i > 0; --i)
        if (Node* found = findTopmostVisibleNode(children[i - 1], name)) return found;
    return nullptr;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text << '\n';
    // Closing flushes what is still buffered, so the test has to come after it; a stream that
    // never opened fails there too.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
