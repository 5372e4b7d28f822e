// A stadium on the world map; it leads to the tournament map. The stadium named "stadium_-1" is the
// starter stadium: shown while the starter tournament runs, with its time left and rank once its
// first level is played, and introduced by a tutorial bubble at the first arrival.
#pragma once

#include "platform/stage/Geometry.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

#include <memory>
#include <string>

namespace stage {
class Text;
class Widget;
} // namespace stage

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class WorldStadiumStep : public userinterface::WorldCharacterStep
{
public:
    static constexpr const char* kNamePrefix = "stadium_";
    static constexpr int kStarterStadiumNumber = -1;
    static constexpr float kInactiveDrop = 20.0f;
    static constexpr float kTournamentTutorialDuration = 5.0f;

    WorldStadiumStep() : userinterface::WorldCharacterStep(userinterface::kCharacterStepTypeStadium) {}

    void onEnter() override;
    void update(float dt) override;
    void onStepClicked(stage::Node* sender) override;
    void characterReachedThisDestination() override;
    void refreshLayout() override;

    void setTournamentDetails();
    // Through the loading scene to the tournament's map.
    void enterTournamentScene(const std::shared_ptr<tournament::Tournament>& tournament);

    // "starter_stadium" for -1, else "stadium_" and the number.
    static std::string stadiumInternalName(int number);

    int getStadiumNumber() const { return m_stadiumNumber; }
    bool isActive() const { return m_active; }
    bool isTournamentTutorialShown() const { return m_tournamentTutorialShown; }

    const char* className() const override { return "glazons::WorldStadiumStep"; }

private:
    void readStadiumNumber();
    void noTournament();

    int m_stadiumNumber = kStarterStadiumNumber;
    bool m_numberRead = false;
    bool m_active = false;
    bool m_tournamentTutorialShown = false;
    stage::Vector2 m_homePosition;
    bool m_homeKnown = false;
    stage::Widget* m_stadiumButton = nullptr;
    stage::Node* m_detailNode = nullptr;
    stage::Text* m_hourLabel = nullptr;
    stage::Text* m_minuteLabel = nullptr;
    stage::Text* m_secondLabel = nullptr;
    stage::Text* m_rankLabel = nullptr;
};

} // namespace korvane::glazons
