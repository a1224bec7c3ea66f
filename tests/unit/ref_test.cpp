/*
 * Checks reference counts around a pool drain: a new node starts with a reference the pool gives
 * up, so a second owner must hold it.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/ref.h"

using namespace engine;

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    Node* kept = Node::create();
    kept->retain();
    Node* dropped = Node::create();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(dropped));
    // The count goes from 2 to 1 here, leaving the test's own reference to release.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST(Ref, ParentRetainsChildren) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(child->getClassName(), "Node");
}
