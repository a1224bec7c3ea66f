"""Reading scene dumps in the end-to-end tests of the level scene, its
head-up display and its popups: widgets by name, their texts and looks."""
import json


def load(path):
    with open(path) as f:
        return json.load(f)


def walk(node):
    """Every node of the tree, depth first in drawing order."""
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def find(tree, name, under=None):
    """The first node called `name` (inside the first node of type `under`
    when given), or None."""
    if under:
        holder = next((n for n in walk(tree) if n["type"] == under), None)
        if holder is None:
            return None
        tree = holder
    return next((n for n in walk(tree) if n["name"] == name), None)


def of_type(tree, kind):
    return [n for n in walk(tree) if n["type"] == kind]


def text(tree, name, under=None):
    node = find(tree, name, under)
    assert node is not None, "no widget %s" % name
    return node["text"]


def shown(tree, name, under=None):
    """Visible itself and through all its ancestors."""
    def search(node, visible):
        visible = visible and node["visible"]
        if node["name"] == name:
            return visible
        for child in node.get("children", []):
            found = search(child, visible)
            if found is not None:
                return found
        return None
    root = tree
    if under:
        root = next(n for n in walk(tree) if n["type"] == under)
    found = search(root, True)
    assert found is not None, "no widget %s" % name
    return found


def score_label(tree):
    """The rolling score shown by the display."""
    labels = [n for n in of_type(tree, "NumberLabel")]
    assert len(labels) == 1, labels
    return int(labels[0]["text"])
