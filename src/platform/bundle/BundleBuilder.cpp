/*
 * Gathers the entries of a bundle in two passes over the content. The first walks the template
 * references breadth first from the names asked for, keeping each parsed document; the second
 * shows those documents to every registered kind that has a collect function. The second pass
 * needs the whole list, since a nested template may need assets that its parent does not mention.
 */
#include "platform/bundle/BundleBuilder.h"

#include "platform/bundle/BundleKinds.h"
#include "platform/data/Content.h"
#include "platform/data/SceneLoader.h"

#include <deque>
#include <set>

namespace platform {

std::optional<std::vector<BundleEntry>> CollectBundleEntries(const Content& content,
                                                             const std::vector<std::string>& templateNames,
                                                             std::string& error) {
    std::vector<BundleEntry> entries;
    std::vector<Json> documents;
    std::set<std::string> queued(templateNames.begin(), templateNames.end());
    std::deque<std::string> queue(templateNames.begin(), templateNames.end());
    while (!queue.empty()) {
        const std::string name = queue.front();
        queue.pop_front();
        // Checked before the name becomes part of a path.
        if (!IsValidContentName(name)) {
            error = "template name \"" + name + "\" is not a valid name";
            return std::nullopt;
        }
        auto doc = content.ReadJson("templates/" + name + ".json", error);
        if (!doc) {
            return std::nullopt;
        }
        for (const std::string& ref : TemplateReferences(*doc)) {
            // Only a name not met before is queued, so templates that name each other still end
            // the loop.
            if (queued.insert(ref).second) {
                queue.push_back(ref);
            }
        }
        entries.push_back({"template", name, doc->dump()});
        documents.push_back(std::move(*doc));
    }
    for (const BundleKind& kind : BundleKinds::Global().All()) {
        if (!kind.collect) {
            continue;
        }
        // Starts afresh for each kind: two templates using one material add it once, while another
        // kind may use the same name.
        std::set<std::string> added;
        for (const Json& doc : documents) {
            for (auto& [name, entry] : kind.collect(doc, content)) {
                if (added.insert(name).second) {
                    entries.push_back({kind.name, name, entry.dump()});
                }
            }
        }
    }
    return entries;
}

} // namespace platform
