// A throw-away data folder for tests: the marker, a project file listing the scenes given,
// and scene and template files written from JSON. Removed when the fixture goes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// Makes a fresh folder under /tmp on construction and deletes it with everything in it on
// destruction. Each scene added is written to its own file, then project.json is rewritten from
// the names gathered so far, in call order. Until a scene is added or WriteProject is called there
// is no project.json.
class TempContent {
public:
    TempContent() {
        char pattern[] = "/tmp/tideway-content-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
        Write("tideway-content", "");
    }
    ~TempContent() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the same folder a second time, while the other still used it.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Creates no folders, so a relative path must stay at the top or under scenes or templates.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ + "/" + relative, std::ios::binary) << text;
    }
    void Scene(const std::string& name, const nlohmann::json& doc) {
        Write("scenes/" + name + ".json", doc.dump(2));
        scenes_.push_back(name);
        WriteProject();
    }
    // The text goes out unparsed, so it may be malformed JSON.
    void SceneText(const std::string& name, const std::string& text) {
        Write("scenes/" + name + ".json", text);
        scenes_.push_back(name);
        WriteProject();
    }
    void Template(const std::string& name, const nlohmann::json& doc) const {
        Write("templates/" + name + ".json", doc.dump(2));
    }
    void WriteProject() const {
        nlohmann::json project = {{"scenes", scenes_}, {"layers", {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Radar"}}};
        Write("project.json", project.dump(2));
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> scenes_;
};

} // namespace testing_support
