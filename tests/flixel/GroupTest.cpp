// Member lists: slot reuse, splice, stable sort, removal while iterating.
#include <gtest/gtest.h>

#include "flixel/FlxGroup.h"
#include "flixel/FlxObject.h"

namespace {
// Checks how a group keeps its member list through adding, removing, sorting and iterating. A
// plain removal leaves a null slot in members, while a splice closes the gap, so members.size()
// and length() can differ and code that reads members must expect null. The tests keep the
// pointers that add returns, both to compare slots and to inspect objects after the group lets
// them go. The objects built here differ only in y, which doubles as the sort key.
std::shared_ptr<FlxObject> obj(double y) { return std::make_shared<FlxObject>(0, y); }
}  // namespace

TEST(Group, RemovalWithoutSpliceLeavesASlotThatTheNextAddReuses) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(obj(0)), b = g.add(obj(1)), c = g.add(obj(2));
    g.remove(b);
    ASSERT_EQ(g.members.size(), 3u);
    EXPECT_EQ(g.members[1], nullptr);
    EXPECT_EQ(g.length(), 2);
    auto d = g.add(obj(3));
    EXPECT_EQ(g.members[1], d);  // takes the old slot: drawn where b was
    // With splice the list shrinks from a, d, c to d, c, and the later members move down one
    // index.
    g.remove(a, true);
    EXPECT_EQ(g.members.size(), 2u);
    EXPECT_EQ(g.members[0], d);
    g.add(c);  // already a member
    EXPECT_EQ(g.length(), 2);
}

TEST(Group, MaxSizeInsertAndSort) {
    FlxTypedGroup<FlxObject> g(2);
    g.add(obj(5));
    g.add(obj(1));
    // The group is already at its limit of two, so this add leaves the length unchanged.
    g.add(obj(9));
    EXPECT_EQ(g.length(), 2);
    FlxTypedGroup<FlxObject> s;
    auto a = s.add(obj(2)), b = s.add(obj(1)), c = s.add(obj(2)), d = s.add(obj(0));
    s.remove(b);
    // The comparison dereferences both arguments without a check, so sort must keep the empty slot
    // left by b away from it; that slot ends up last.
    s.sort([](FlxSortOrder o, const auto& x, const auto& y) {
        int r = x->y < y->y ? -1 : (x->y > y->y ? 1 : 0);
        return o == FlxSortOrder::ASCENDING ? r : -r;
    });
    ASSERT_EQ(s.members.size(), 4u);
    EXPECT_EQ(s.members[0], d);
    EXPECT_EQ(s.members[1], a);  // stable: a before c
    EXPECT_EQ(s.members[2], c);
    EXPECT_EQ(s.members[3], nullptr);
    s.insert(0, b);
    EXPECT_EQ(s.members[0], b);
}

namespace {
// Counts its updates before running the hook, so a member that removes itself has still counted
// that pass.
struct Counter : FlxObject {
    std::function<void(Counter&)> onUpdate;
    int updates = 0;
    void update(double) override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
};
}  // namespace

TEST(Group, RemovalWhileIteratingNeitherSkipsNorCrashes) {
    struct Case {
        const char* what;
        bool splice;
        int removeIndex;  // member removed by member 1 during its update
        std::vector<int> updates;
    };
    // Expected counts are listed by original position. In the first case the splice moves member 2
    // into slot 1 while the loop stands there, and it must still be updated once. Only a member
    // removed before its turn gets 0.
    const Case cases[] = {
        {"member removes itself with splice", true, 1, {1, 1, 1, 1}},
        {"member removes itself without splice", false, 1, {1, 1, 1, 1}},
        {"member removes a later one", true, 2, {1, 1, 0, 1}},
        {"member removes an earlier one", true, 0, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlxTypedGroup<Counter> g;
        // Holds the members independently of the group, so the counters of removed ones can still
        // be read.
        std::vector<std::shared_ptr<Counter>> m;
        for (int i = 0; i < 4; ++i) m.push_back(g.add(std::make_shared<Counter>()));
        m[1]->onUpdate = [&](Counter&) { g.remove(m[size_t(c.removeIndex)], c.splice); };
        g.update(0.01);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m[size_t(i)]->updates, c.updates[size_t(i)]) << i;
    }
    // Adding during iteration: the new member waits for the next pass.
    FlxTypedGroup<Counter> g;
    auto first = g.add(std::make_shared<Counter>());
    std::shared_ptr<Counter> added;
    first->onUpdate = [&](Counter&) {
        // The hook runs again in the second pass; without this test it would add another member
        // and replace the one being checked.
        if (!added) added = g.add(std::make_shared<Counter>());
    };
    g.update(0.01);
    EXPECT_EQ(added->updates, 0);
    g.update(0.01);
    EXPECT_EQ(added->updates, 1);
}

TEST(Group, ForEachKillAndDestroy) {
    FlxTypedGroup<FlxObject> g;
    auto a = g.add(obj(0)), b = g.add(obj(1));
    b->kill();
    int alive = 0, all = 0;
    g.forEachAlive([&](const auto&) { ++alive; });
    g.forEach([&](const auto&) { ++all; });
    EXPECT_EQ(alive, 1);
    // Killing b only marks it dead: it stays a member, so forEach still visits it while
    // forEachAlive skips it.
    EXPECT_EQ(all, 2);
    EXPECT_EQ(g.countDead(), 1);
    g.destroy();
    EXPECT_TRUE(a->isDestroyed());
    EXPECT_EQ(g.length(), 0);
}
