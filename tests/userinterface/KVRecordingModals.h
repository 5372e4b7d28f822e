// Test doubles of the modal protocol: plain modals and contexts that write every call into one
// journal, with answers the test sets; and the fixture that gives each test a fresh modal queue.
#pragma once

#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalContext.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

struct Journal
{
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    // The lines joined with "|".
    std::string text() const
    {
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : "|") + line;
        return out;
    }
    void clear() { lines.clear(); }
};

class RecordingModal : public userinterface::Modal
{
public:
    RecordingModal(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    int getPriority() const override { return priority; }
    int getModalBitmask() const override { return bitmask; }
    int wantPromote(userinterface::ModalContext* context) const override
    {
        return promote ? *promote : Modal::wantPromote(context);
    }
    int wantReparent(userinterface::ModalContext* context) const override
    {
        return reparent ? *reparent : Modal::wantReparent(context);
    }
    bool wantReuse() const override { return reuse; }
    std::string getContextName() const override { return name_; }
    void onApplicationSizeChanged() override { journal_.add(name_ + " size"); }
    void showModal(userinterface::ModalContext* context, bool reshow) override
    {
        journal_.add(name_ + (reshow ? " reshow" : " show"));
        Modal::showModal(context, reshow);
    }
    void hideModal(bool immediate) override
    {
        journal_.add(name_ + (immediate ? " hideNow" : " hide"));
        Modal::hideModal(immediate);
    }
    void onEnabledChanged() override { ++enabledChanges; }
    void onBackButtonClicked() override
    {
        journal_.add(name_ + " back");
        Modal::onBackButtonClicked();
    }
    void onDispose() override { journal_.add(name_ + " dispose"); }

    std::optional<int> promote;
    std::optional<int> reparent;
    bool reuse = true;
    int priority = 0;
    int bitmask = -1;
    int enabledChanges = 0;

private:
    std::string name_;
    Journal& journal_;
};

// Writes "<name> any" and "<name> none" when the first modal starts showing and the last one hid.
class RecordingContext : public userinterface::ModalContext
{
public:
    RecordingContext(std::string name, Journal& journal, int bitmask = 1)
        : name_(std::move(name)), journal_(journal), bitmask_(bitmask)
    {
    }
    int getModalBitmask() const override { return bitmask_; }
    void onAnyModalShowStarted() override { journal_.add(name_ + " any"); }
    void onAllModalsHideFinished() override { journal_.add(name_ + " none"); }
    void onModalShowStarted(userinterface::Modal*) override { ++showStarts; }
    void onModalShowFinished(userinterface::Modal*) override { ++showEnds; }
    void onModalHideStarted(userinterface::Modal*) override { ++hideStarts; }
    void onModalHideFinished(userinterface::Modal*) override { ++hideEnds; }

    int showStarts = 0, showEnds = 0, hideStarts = 0, hideEnds = 0;

private:
    std::string name_;
    Journal& journal_;
    int bitmask_;
};

// The modal queue is program-wide: every test starts and ends with an empty one.
class FreshModalQueue : public ::testing::Test
{
protected:
    void SetUp() override { userinterface::ModalQueue::getInstance()->reset(); }
    void TearDown() override { userinterface::ModalQueue::getInstance()->reset(); }
    userinterface::ModalQueue& queue() { return *userinterface::ModalQueue::getInstance(); }
};

} // namespace korvane::test
