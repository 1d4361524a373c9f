/*
 * Keeps components in lists sorted by object and then attachment, one list per registered type and
 * one per frame hook, so that lookups and frame passes need no search or sort. Add files a
 * component under its type, AddStarted under its hooks, and QueueStart holds it until
 * TakeQueuedStarts hands over the batch. Members answers a type query from these lists, caching
 * which types match and, for several types, a merged list checked against version counters.
 * Removed components stay listed until Compact drops them.
 */
#include "platform/scene/ComponentLists.h"

#include <algorithm>
#include <atomic>

#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"

namespace platform {

// Ids count up from 0 because Members uses them directly as indices into queries_.
size_t TypeQuery::NextId() {
    static std::atomic<size_t> next{0};
    return next++;
}

namespace {

// Takes a single hook bit; anything other than the first two cases lands in slot 2.
int HookSlot(unsigned hook) {
    switch (hook) {
    case kFixedUpdateHook: return 0;
    case kUpdateHook: return 1;
    default: return 2;
    }
}

} // namespace

bool ComponentLists::Before(const Component* a, const Component* b) {
    if (a->owner_ != b->owner_) {
        return a->owner_->order_ < b->owner_->order_;
    }
    return a->order_ < b->order_;
}

void ComponentLists::InsertSorted(std::vector<Component*>& list, Component& c) {
    // Nearly always an append: objects and components are numbered as they are made.
    if (list.empty() || Before(list.back(), &c)) {
        list.push_back(&c);
        return;
    }
    // A component added late to an early object belongs mid-list: with places 1, 2, 5, inserting 3
    // finds 5 and goes before it. If the component is already listed, it sits just before the
    // found position, so a repeated insert changes nothing.
    auto at = std::upper_bound(list.begin(), list.end(), &c, Before);
    if (at != list.begin() && *(at - 1) == &c) {
        return;
    }
    list.insert(at, &c);
}

uint32_t ComponentLists::ListOf(const TypeInfo& type) {
    // The index is the list count before the append, so the first type gets 0; cached verdicts
    // rely on these indices staying put.
    auto [it, added] = typeIndex_.try_emplace(&type, static_cast<uint32_t>(types_.size()));
    if (added) {
        types_.emplace_back();
    }
    return it->second;
}

void ComponentLists::Add(Component& c) {
    TypeList& list = types_[ListOf(*c.type_)];
    if (list.members.empty()) {
        // Counts changes from empty to filled, including refills after Compact, so a changed value
        // tells Members to classify again.
        ++filled_;
    }
    InsertSorted(list.members, c);
    ++list.version;
}

void ComponentLists::AddStarted(Component& c) {
    for (unsigned hook : {kFixedUpdateHook, kUpdateHook, kLateUpdateHook}) {
        if (c.type_->frameHooks & hook) {
            InsertSorted(hooks_[HookSlot(hook)], c);
        }
    }
}

void ComponentLists::QueueStart(Component& c) {
    if (!c.startQueued_) {
        c.startQueued_ = true;
        queuedStarts_.push_back(&c);
    }
}

std::vector<Component*> ComponentLists::TakeQueuedStarts() {
    std::vector<Component*> due = std::move(queuedStarts_);
    queuedStarts_.clear();
    for (Component* c : due) {
        c->startQueued_ = false;
    }
    // The queue is in call order; Start must follow object and component order.
    std::sort(due.begin(), due.end(), Before);
    return due;
}

void ComponentLists::Compact() {
    if (!removals_) {
        return;
    }
    removals_ = false;
    auto removed = [](const Component* c) { return c->removed_; };
    for (TypeList& list : types_) {
        auto end = std::remove_if(list.members.begin(), list.members.end(), removed);
        if (end != list.members.end()) {
            list.members.erase(end, list.members.end());
            ++list.version;
        }
    }
    for (auto& list : hooks_) {
        list.erase(std::remove_if(list.begin(), list.end(), removed), list.end());
    }
    queuedStarts_.erase(std::remove_if(queuedStarts_.begin(), queuedStarts_.end(), removed), queuedStarts_.end());
    for (Query& q : queries_) {
        // Merged lists hold raw pointers, so they are emptied here and rebuilt on the next
        // request.
        q.merged.clear();
        q.mergedVersions.clear();
    }
}

void ComponentLists::Classify(Query& q, const TypeQuery& query) {
    // Every component of a list has the same class, so one of them answers for all.
    q.verdict.resize(types_.size(), -1);
    bool changed = false;
    for (uint32_t i = 0; i < types_.size(); ++i) {
        // An empty list has no component to ask, so its verdict stays -1 until it fills.
        if (q.verdict[i] < 0 && !types_[i].members.empty()) {
            q.verdict[i] = query.matches(*types_[i].members.front()) ? 1 : 0;
            if (q.verdict[i]) {
                q.lists.push_back(i);
                changed = true;
            }
        }
    }
    if (changed) {
        std::sort(q.lists.begin(), q.lists.end());
        q.merged.clear();
        q.mergedVersions.clear();
    }
    q.filled = filled_;
}

const std::vector<Component*>& ComponentLists::Members(const TypeQuery& query) {
    static const std::vector<Component*> none;
    if (query.id >= queries_.size()) {
        queries_.resize(query.id + 1);
    }
    Query& q = queries_[query.id];
    if (q.filled != filled_) {
        Classify(q, query);
    }
    if (q.lists.empty()) {
        return none;
    }
    if (q.lists.size() == 1) {
        return types_[q.lists.front()].members;
    }
    bool current = q.mergedVersions.size() == q.lists.size();
    for (size_t i = 0; current && i < q.lists.size(); ++i) {
        current = q.mergedVersions[i] == types_[q.lists[i]].version;
    }
    if (!current) {
        q.merged.clear();
        q.mergedVersions.clear();
        for (uint32_t i : q.lists) {
            const auto& members = types_[i].members;
            const size_t middle = q.merged.size();
            q.merged.insert(q.merged.end(), members.begin(), members.end());
            // Both halves are already sorted: 1, 4 merged with 2, 3 gives 1, 2, 3, 4.
            std::inplace_merge(q.merged.begin(), q.merged.begin() + middle, q.merged.end(), Before);
            q.mergedVersions.push_back(types_[i].version);
        }
    }
    return q.merged;
}

const std::vector<Component*>& ComponentLists::WithHook(unsigned hook) const { return hooks_[HookSlot(hook)]; }

} // namespace platform
