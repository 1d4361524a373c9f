// The world's components sorted by class and by the frame hooks they take, each list in scene
// order (the order objects were made, then the order of components on an object), so that a
// lookup by type or a hook pass visits only what it needs, in the order a walk over the whole
// scene would have taken.
//
// Members are the components of objects committed to the scene, inactive and disabled ones
// included: callers check activity, which is one flag read, and a list never has to follow an
// activation. Removed components stay (marked removed) until Compact, which the world calls
// before it frees them, so that a pass running over a list never meets freed memory.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/scene/TypeQuery.h"

namespace platform {

class Component;
struct TypeInfo;

class ComponentLists {
public:
    // A component of an object in the scene joins the list of its class.
    void Add(Component& c);
    // A started component joins the lists of the frame hooks its class overrides.
    void AddStarted(Component& c);
    // One whose OnEnable was delivered before its Start: due in the next Start pass.
    void QueueStart(Component& c);
    // The components queued for Start, in scene order; the queue starts afresh.
    std::vector<Component*> TakeQueuedStarts();
    // Some member was removed.
    void NoteRemoval() { removals_ = true; }
    // Drops removed members from every list.
    void Compact();

    // Every member whose class is a T, in scene order (removed ones included until Compact).
    const std::vector<Component*>& Members(const TypeQuery& query);
    // Started members with the hook (one FrameHook bit), in scene order.
    const std::vector<Component*>& WithHook(unsigned hook) const;

private:
    struct TypeList {
        std::vector<Component*> members;
        uint64_t version = 0; // changes whenever members does
    };
    struct Query {
        std::vector<int8_t> verdict;  // per type list: -1 not known yet, 0 no, 1 yes
        std::vector<uint32_t> lists;  // the type lists that hold T's
        uint64_t filled = ~0ull;      // filled_ when the verdicts were last brought up to date
        std::vector<Component*> merged; // members of several lists, in scene order
        std::vector<uint64_t> mergedVersions;
    };

    static bool Before(const Component* a, const Component* b);
    static void InsertSorted(std::vector<Component*>& list, Component& c);
    uint32_t ListOf(const TypeInfo& type);
    void Classify(Query& q, const TypeQuery& query);

    std::vector<TypeList> types_;
    std::unordered_map<const TypeInfo*, uint32_t> typeIndex_;
    std::vector<Query> queries_;
    uint64_t filled_ = 0; // counts lists going from empty to not empty
    std::vector<Component*> hooks_[3];
    std::vector<Component*> queuedStarts_;
    bool removals_ = false;
};

} // namespace platform
