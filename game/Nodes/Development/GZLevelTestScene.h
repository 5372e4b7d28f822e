// The developers' list of test level files: one button per file of the folder "leveldata/test/",
// found through its sentinel file; a button opens a level scene with that file as its testing file.
#pragma once

#include "userinterface/Scenes/Base/KVScene.h"

#include <string>
#include <vector>

namespace stage {
class Node;
}

namespace korvane::glazons::test {

class LevelTestScene : public userinterface::Scene
{
public:
    static constexpr const char* kTitle = "Glazons Level Test Scene\n\n";
    static constexpr const char* kFolder = "leveldata/test/";
    // Keeps the folder in the packed assets and tells the lookup where the folder is.
    static constexpr const char* kSentinel = "dontdelete";

    static LevelTestScene* create();

    // The names of the test level files, sorted; empty when the sentinel is nowhere.
    static std::vector<std::string> listLevelFiles();

    void onEnter() override;
    std::string getContextName() const override { return "LevelTestScene"; }
    const char* className() const override { return "glazons::test::LevelTestScene"; }

    // The sender's title names the file.
    void onLevelButtonPressed(stage::Node* sender);

private:
    bool m_built = false;
};

} // namespace korvane::glazons::test
