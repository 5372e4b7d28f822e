// The level layer on the headless stage: a fixture with a fresh stage, a small board from text with
// the engine installed, the placeholder asset manager (with 64-point cells) and an empty animation
// factory in their static slots; a concrete board view with 64-point tiles and the two-cell swap rule,
// and a play-driver delegate that completes every event at once and lets the board view animate the
// falls.
#pragma once

#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVBoardEvent.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Sprite.h"
#include "tests/collapse/KVBoardScenario.h"
#include "userinterface/Utility/KVAssetManager.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::test {

// Cells as large as the tiles they sit on, so neighbouring tiles do not overlap.
class TileSizedAssetManager : public userinterface::AssetManager
{
public:
    stage::Node* cell(const stage::Vector2&) override
    {
        return stage::Sprite::createRectangle(stage::Rgb{255, 255, 255}, stage::Size(64.0f, 64.0f));
    }
};

// Tiles of 64 points from the view's origin; a selection of exactly two cells is a swap.
class TestBoardView : public levelnodes::BoardView
{
public:
    static TestBoardView* create() { return stage::create<TestBoardView>(); }

    bool init() override
    {
        m_controller = std::make_shared<levelnodes::BoardController>(this);
        m_cellSize = 64.0f;
        return BoardView::init();
    }

    stage::Vector2 boardTilePosition(const collapse::Point& location) override
    {
        return stage::Vector2(32.0f + 64.0f * static_cast<float>(location.x),
                              32.0f + 64.0f * static_cast<float>(location.y));
    }
    levelnodes::BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) override
    {
        return levelnodes::BoardTile::createWithCell(this, std::move(cell));
    }
    void setTouchHandler() override
    {
        m_touchHandler = new levelnodes::TwoSwapTouchHandler(this, {});
        m_touchHandler->setListenerOnNode(this);
    }
    levelnodes::SuggestionsController* createSuggestionsController() override
    {
        return new levelnodes::SuggestionsController();
    }

    void cellLocationsSelected(const std::vector<collapse::Point>& locations) override
    {
        selections.push_back(locations);
        if (locations.size() == 2)
            swapPieces(locations[0], locations[1], [this]() { ++swapsDone; });
    }
    std::vector<collapse::Point> getSelectedCellLocations(const stage::Vector2& point) override
    {
        ++probes;
        return cellsAt(point);
    }
    std::vector<collapse::Point> getSelectedCellLocations(stage::Touch* touch) override
    {
        return cellsAt(touch->getLocation());
    }

    std::vector<std::vector<collapse::Point>> selections;
    int probes = 0;
    int swapsDone = 0;

private:
    std::vector<collapse::Point> cellsAt(const stage::Vector2& world)
    {
        stage::Vector2 local = getTileLayer()->convertToNode(world);
        for (const auto& entry : getBoardTiles())
        {
            if (entry.second->containsTouchPoint(local))
                return {entry.first};
        }
        return {};
    }
};

// Completes each event as soon as its children were replayed; falls go to the board controller.
class ImmediateDriverDelegate final : public collapse::BoardInterpreterDelegate
{
public:
    ImmediateDriverDelegate(collapse::BoardInterpreter& driver, levelnodes::BoardController& controller)
        : m_driver(driver), m_controller(controller)
    {
        driver.setDelegate(this);
    }
    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        events.push_back(event);
        collapse::BoardEvent::EventList children = event->getChildren();
        for (const auto& child : children)
            m_driver.processEvent(child);
        done();
    }
    void piecesMoved(const std::vector<collapse::PieceMovement*>& movements, std::function<void()> done) override
    {
        ++waves;
        m_controller.piecesMoved(movements, std::move(done));
    }
    void zeroPiecesMoved() override {}
    void playDidFinish() override { ++playsFinished; }

    std::vector<std::shared_ptr<collapse::BoardEvent>> events;
    int waves = 0;
    int playsFinished = 0;

private:
    collapse::BoardInterpreter& m_driver;
    levelnodes::BoardController& m_controller;
};

// The driver writes a trace of every play to standard output; the tests keep it out of their logs.
class QuietStdout
{
public:
    QuietStdout() : m_previous(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(m_previous); }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    std::ostringstream m_sink;
    std::streambuf* m_previous;
};

// The static slots the level layer reads are set for the scope and emptied after it.
class LevelNodesSlots
{
public:
    LevelNodesSlots()
    {
        userinterface::AssetManager::factory = &assets;
        levelnodes::AnimationFactory::factory = &animations;
    }
    ~LevelNodesSlots()
    {
        userinterface::AssetManager::factory = nullptr;
        levelnodes::AnimationFactory::factory = nullptr;
    }
    LevelNodesSlots(const LevelNodesSlots&) = delete;
    LevelNodesSlots& operator=(const LevelNodesSlots&) = delete;

    TileSizedAssetManager assets;
    levelnodes::AnimationFactory animations;
};

// A board from text on a running scene, shown by the test board view over the scenario's model,
// with a play driver whose delegate lets the view animate.
class BoardViewFixture : public ::testing::Test
{
protected:
    explicit BoardViewFixture(const BoardRows& rows = {"0123", "1230", "2301"}, const data::Value& cells = {})
        : scenario(rows, cells)
    {
        scenario.engine.definition()->setTypeCount(5);
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        view = TestBoardView::create();
        scene->addChild(view.get());
        driver = std::make_unique<collapse::BoardInterpreter>(scenario.model);
        presenter = std::make_unique<ImmediateDriverDelegate>(*driver, *view->getController());
        view->getController()->setInterpreter(driver.get());
        view->getController()->loadLevel(scenario.model);
    }

    ~BoardViewFixture() override
    {
        // The view goes while the engine and the board it shows are still there.
        if (view)
            view->removeFromParent();
        view.reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
    }

    stage::Vector2 centre(const collapse::Point& p) { return view->boardTilePosition(p); }

    QuietStdout quiet;
    stage::HeadlessHost host;
    LevelNodesSlots slots;
    BoardScenario scenario;
    stage::Handle<stage::Scene> scene;
    stage::Handle<TestBoardView> view;
    std::unique_ptr<collapse::BoardInterpreter> driver;
    std::unique_ptr<ImmediateDriverDelegate> presenter;
};

} // namespace korvane::test
