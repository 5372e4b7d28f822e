// The booster bar's presentations on the game's presentation board: cannons made from small
// definitions, a bar the board model's level holds, presentations whose cannon positions a test
// chooses, and children that record when the play driver received them.
#pragma once

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "data/KVJsonValueFormatter.h"
#include "game/Boosters/GZBooster.h"
#include "game/GZProtoBooster.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"
#include "tests/support/KVEventTrees.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// A child at a location that writes its name and the time it was handed to the driver into a log,
// and never completes, so the driver's step bookkeeping is left alone.
class LoggingChild : public collapse::BoardEvent
{
public:
    struct Entry
    {
        std::string what;
        double at;
    };

    LoggingChild(const collapse::Point& location, std::string name, const stage::HeadlessHost& host,
                 std::vector<Entry>* log)
        : BoardEvent(location), m_name(std::move(name)), m_host(host), m_log(log)
    {
    }
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate*, std::function<void()>) override
    {
        m_log->push_back({m_name, m_host.getElapsed()});
    }
    std::string getDescription() override { return "LoggingChild " + m_name; }

private:
    std::string m_name;
    const stage::HeadlessHost& m_host;
    std::vector<Entry>* m_log;
};

// Wraps a presentation class so that its cannons fire from chosen points of the level view.
template <class Presentation>
class AimedPresentation : public Presentation
{
public:
    explicit AimedPresentation(std::vector<stage::Vector2> origins) : m_origins(std::move(origins)) {}

protected:
    stage::Vector2 fireOrigin(const levelnodes::LevelController*, int position) const override
    {
        return m_origins.at(static_cast<size_t>(position));
    }

private:
    std::vector<stage::Vector2> m_origins;
};

class LevelWithBoosterBar : public collapse::LevelDataModel
{
public:
    LevelWithBoosterBar() : LevelDataModel(nullptr) {}
    void setBar(std::shared_ptr<collapse::BoosterBarDataModel> bar) { m_boosterBar = std::move(bar); }
};

class BoosterShotFixture : public GamePresentationFixture
{
protected:
    explicit BoosterShotFixture(const BoardRows& rows = {"0010", "1201", "2012"}) : GamePresentationFixture(rows)
    {
        board.model->setLevelModel(&level);
    }
    ~BoosterShotFixture() override
    {
        for (const auto& tree : fired)
            releaseEventTree(tree);
        board.model->setLevelModel(nullptr);
    }

    // Fires as the base does and keeps the event, whose tree is released with the fixture.
    void fire(const std::shared_ptr<collapse::BoardEvent>& event, const std::string& label,
              std::function<void()> then = {})
    {
        fired.push_back(event);
        GamePresentationFixture::fire(event, label, std::move(then));
    }

    // A definition of the piece colour whose one level needs the pieces and grants the power.
    glazons::ProtoBooster* definition(int piece, int matchCount, int power = 0)
    {
        const std::string text = "{\"proto_id\": 900, \"name\": \"test\", \"type\": 1, \"piece\": " +
                                 std::to_string(piece) + ", \"levels\": [{\"proto_id\": 0, \"match_count\": " +
                                 std::to_string(matchCount) + ", \"power\": " + std::to_string(power) + "}]}";
        definitions.push_back(std::make_unique<glazons::ProtoBooster>(data::JsonValueFormatter().parseString(text)));
        return definitions.back().get();
    }
    std::shared_ptr<glazons::Booster> cannon(glazons::ProtoBooster* proto, int position)
    {
        return std::make_shared<glazons::Booster>(false, proto, position);
    }
    void setBar(std::vector<std::shared_ptr<collapse::Booster>> boosters)
    {
        level.setBar(std::make_shared<collapse::BoosterBarDataModel>(std::move(boosters)));
    }

    template <class Kind>
    void present(std::shared_ptr<levelnodes::UIEvent> presentation)
    {
        controller()->getUIEventFactory()->overrideUiEvent(&Kind::s_type, std::move(presentation));
    }

    std::shared_ptr<collapse::BoardEvent> child(const collapse::Point& at, const std::string& name)
    {
        return std::make_shared<LoggingChild>(at, name, host, &handOns);
    }

    // The skeletons of a file among the node's children.
    static std::vector<skeleton::SkeletonAnimation*> skeletonsOf(stage::Node* parent, const std::string& file)
    {
        std::vector<skeleton::SkeletonAnimation*> found;
        for (stage::Node* node : parent->getChildren())
            if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(node))
                if (animation->getSkeletonFile() == file)
                    found.push_back(animation);
        return found;
    }
    static std::string playing(skeleton::SkeletonAnimation* animation)
    {
        skeleton::TrackEntry* entry = animation != nullptr ? animation->getCurrent(0) : nullptr;
        return entry != nullptr ? entry->getAnimationName() : std::string();
    }

    // Frames until the predicate holds; the time it first held, -1 when not within the seconds.
    double timeUntil(const std::function<bool()>& predicate, double seconds)
    {
        const double end = host.getElapsed() + seconds;
        while (host.getElapsed() < end)
        {
            if (predicate())
                return host.getElapsed();
            host.step();
        }
        return predicate() ? host.getElapsed() : -1.0;
    }

    // A tile's centre in the level view (the test board's tiles are 100 points from its origin).
    stage::Vector2 tileCentre(const collapse::Point& p) const
    {
        return levelView->convertToNode(view()->convertToWorld(view()->boardTilePosition(p)));
    }

    static constexpr double kFrame = 1.0 / 60.0;

    LevelWithBoosterBar level;
    std::vector<std::unique_ptr<glazons::ProtoBooster>> definitions;
    std::vector<LoggingChild::Entry> handOns;
    std::vector<std::shared_ptr<collapse::BoardEvent>> fired;
};

} // namespace korvane::test
