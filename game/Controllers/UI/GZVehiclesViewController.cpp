/*
 * Runs a state machine that drives one skeleton vehicle in, lets it idle and drives it out. The
 * constructor checks the whole JSON list up front, so the later steps read names from an element
 * without testing them again. A page change records a target index and starts a drive only from
 * the none or idle state; otherwise the animation-complete listeners compare target and current
 * index to pick the next step. After each exit the newest target is driven in, and a negative
 * target ends the cycle in StateStopped.
 */
#include "game/Controllers/UI/GZVehiclesViewController.h"

#include "data/KVJsonValueFormatter.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Widget.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

namespace {

bool isName(const data::Value& value)
{
    return value.getType() == data::Value::kString && !value.asString().empty();
}

// What keeps one page's element from being driven; empty when it can be.
std::string elementProblem(const data::Value& element)
{
    if (element.getType() != data::Value::kMap)
        return "is not an object";
    for (const char* key : {"spineDefinition", "spineAtlas", "inAnimation", "outAnimation"})
        if (!isName(element.at(key)))
            return std::string("has no \"") + key + "\" name";
    // Optional, unlike the four names above: null and an empty string both pass, because
    // startFrontInAnimation falls back to the vehicles node when no child matches the anchor name.
    const data::Value& anchor = element.at("spineAnchor");
    if (anchor.getType() != data::Value::kNull && anchor.getType() != data::Value::kString)
        return "has a \"spineAnchor\" that is not a name";
    const data::Value& idle = element.at("idleAnimation");
    if (idle.getType() == data::Value::kVector)
    {
        // startIdleAnimation reads entry 0 without looking at the size, so an empty list has to be
        // refused here.
        if (idle.empty())
            return "has an empty \"idleAnimation\" list";
        for (auto name = idle.vectorConstBegin(); name != idle.vectorConstEnd(); ++name)
            if (!isName(*name))
                return "has an \"idleAnimation\" list with an entry that is not a name";
    }
    else if (!isName(idle))
        return "has no \"idleAnimation\" name or list";
    return std::string();
}

// Why the file cannot describe the vehicles; empty when every page's element can be driven.
std::string configurationProblem(const std::string& text, data::Value& config)
{
    std::string notJson;
    config = data::JsonValueFormatter().parseString(text, notJson);
    // Only this parser message is reworded for the log; the others are passed on unchanged. Both
    // checks come before the type check, so a parse failure is not reported as a wrong shape.
    if (notJson == "empty")
        return "missing or empty";
    if (!notJson.empty())
        return notJson;
    if (config.getType() != data::Value::kVector)
        return "not an array of vehicles by world page";
    if (config.empty())
        return "an empty array";
    for (unsigned i = 0; i < config.size(); ++i)
    {
        const std::string problem = elementProblem(config.at(i));
        if (!problem.empty())
            return "element " + std::to_string(i) + " " + problem;
    }
    return std::string();
}

} // namespace

VehiclesViewController::VehiclesViewController()
{
    const std::string problem =
        configurationProblem(stage::FileUtilities::getInstance().getStringFromFile(kConfigFile), m_config);
    if (!problem.empty())
    {
        // One bad element would make the map ask for a skeleton that is not there: none drives.
        utility::kverror("%s: %s; the map's vehicles stay stopped", kConfigFile, problem.c_str());
        m_config = data::Value();
    }
    // Neither a page change nor a tap leaves StateStopped, so no later step can ask for an element
    // of an absent list.
    if (!hasConfiguration())
        m_state = StateStopped;
}

VehiclesViewController::~VehiclesViewController()
{
    // The vehicle may outlive the controller in the map's tree; its listener must not call back.
    if (m_vehicle != nullptr)
        m_vehicle->setCompleteListener({});
}

bool VehiclesViewController::hasConfiguration() const
{
    return m_config.getType() == data::Value::kVector && !m_config.empty();
}

const data::Value& VehiclesViewController::element(int index) const
{
    return m_config.at(static_cast<unsigned>(index));
}

void VehiclesViewController::setNode(stage::Node* node)
{
    m_vehiclesNode = node;
    if (node == nullptr)
        return;
    if (auto* button = dynamic_cast<stage::Widget*>(node->getChildByName("vehicleButton")))
        button->setClickListener([this](stage::Widget*) { onVehicleButtonClicked(); });
}

// While a vehicle is driving, only the target changes. If vehicle 1 is driving in and pages 2 and
// 3 are reported, it finishes its entry, drives out, and vehicle 3 follows; 2 is skipped. An
// idling vehicle is sent out even when the index is its own, and then returns.
void VehiclesViewController::worldParallaxChanged(int index)
{
    if (m_vehiclesNode == nullptr || !hasConfiguration())
        return;
    m_targetIndex = index;
    if (m_state == StateNone)
        startFrontInAnimation();
    else if (m_state == StateIdling)
        startFrontOutAnimation();
}

// The target stays as it was, so a tapped vehicle drives out and the same page's vehicle comes
// back in.
void VehiclesViewController::onVehicleButtonClicked()
{
    if (m_state == StateIdling)
        startFrontOutAnimation();
}

// With -1 as target, a vehicle still driving in sees a mismatch at its end and leaves. After the
// exit startFrontInAnimation stops for good, unless a page change sets a new target before that
// exit ends.
void VehiclesViewController::goOut()
{
    m_targetIndex = -1;
    if (m_state == StateIdling)
        startFrontOutAnimation();
}

void VehiclesViewController::startFrontInAnimation()
{
    if (m_targetIndex < 0 || !hasConfiguration() || m_vehiclesNode == nullptr)
    {
        m_state = StateStopped;
        return;
    }
    m_currentIndex = m_targetIndex;
    m_state = StateDrivingIn;
    std::string skeletonFile = element(m_currentIndex).at("spineDefinition").asString();
    std::string atlasFile = element(m_currentIndex).at("spineAtlas").asString();
    // Both indices fall back to 0, not just the current one: a target left at the missing page
    // would differ when the entry ends, send the vehicle out again and repeat the fallback without
    // end.
    if (!stage::FileUtilities::getInstance().isFileExist(skeletonFile))
    {
        m_currentIndex = 0;
        m_targetIndex = 0;
        skeletonFile = element(0).at("spineDefinition").asString();
        atlasFile = element(0).at("spineAtlas").asString();
    }
    const data::Value& config = element(m_currentIndex);
    m_vehicle = skeleton::SkeletonAnimation::create(skeletonFile, atlasFile, 0.5f);
    stage::Node* anchor = m_vehiclesNode->getChildByName(config.at("spineAnchor").asString());
    (anchor != nullptr ? anchor : m_vehiclesNode)->addChild(m_vehicle);
    m_vehicle->setAnimation(0, config.at("inAnimation").asString(), false);
    m_vehicle->setCompleteListener([this](int, int) { onFrontInAnimationEnded(); });
}

void VehiclesViewController::onFrontInAnimationEnded()
{
    // Acts only in the state that set this listener, so a completion arriving in another state
    // changes nothing.
    if (m_state != StateDrivingIn)
        return;
    // The target may have moved during the entry; in that case the idle phase is skipped.
    if (m_targetIndex == m_currentIndex)
        startIdleAnimation();
    else
        startFrontOutAnimation();
}

void VehiclesViewController::startIdleAnimation()
{
    m_state = StateIdling;
    m_idleIndex = 0;
    const data::Value& idle = element(m_currentIndex).at("idleAnimation");
    std::string name = idle.getType() == data::Value::kVector ? idle.at(0u).asString() : idle.asString();
    // Played without looping, so that its end reaches onIdleAnimationEnded, which chooses the next
    // name.
    m_vehicle->setAnimation(0, name, false);
    m_vehicle->setCompleteListener([this](int, int) { onIdleAnimationEnded(); });
}

void VehiclesViewController::onIdleAnimationEnded()
{
    if (m_state != StateIdling)
        return;
    const data::Value& idle = element(m_currentIndex).at("idleAnimation");
    std::string name;
    if (idle.getType() == data::Value::kVector && !idle.empty())
    {
        // Steps through the list and wraps: with three entries the order is 0, 1, 2, 0. A single
        // name is simply played again. The listener set by startIdleAnimation stays in place for
        // each round.
        m_idleIndex = (m_idleIndex + 1) % static_cast<int>(idle.size());
        name = idle.at(static_cast<unsigned>(m_idleIndex)).asString();
    }
    else
        name = idle.asString();
    m_vehicle->setAnimation(0, name, false);
}

void VehiclesViewController::startFrontOutAnimation()
{
    KV_ASSERT(m_vehicle != nullptr, "moving out a non present animation");
    if (m_vehicle == nullptr)
        return;
    m_state = StateDrivingOut;
    m_vehicle->setAnimation(0, element(m_currentIndex).at("outAnimation").asString(), false);
    m_vehicle->setCompleteListener([this](int, int) { onFrontOutAnimationEnded(); });
}

// The member is cleared before the next entry so that the new vehicle can take its place and the
// destructor no longer touches the old one. The old node is hidden at once but removed by its own
// action one second later, while the next vehicle may already be driving in.
void VehiclesViewController::onFrontOutAnimationEnded()
{
    skeleton::SkeletonAnimation* vehicle = m_vehicle;
    m_vehicle = nullptr;
    vehicle->setCompleteListener({});
    vehicle->setVisible(false);
    vehicle->runAction(stage::Sequence::create({stage::Delay::create(1.0f), stage::RemoveSelf::create()}));
    startFrontInAnimation();
}

} // namespace korvane::glazons
