#include "game/Controllers/UI/GZVehiclesViewController.h"

#include "data/KVJsonValueFormatter.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Widget.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

VehiclesViewController::VehiclesViewController()
{
    std::string text = stage::FileUtilities::getInstance().getStringFromFile(kConfigFile);
    if (!text.empty())
        m_config = data::JsonValueFormatter().parseString(text);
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

void VehiclesViewController::onVehicleButtonClicked()
{
    if (m_state == StateIdling)
        startFrontOutAnimation();
}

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
    if (m_state != StateDrivingIn)
        return;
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
