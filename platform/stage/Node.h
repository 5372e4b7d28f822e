// The node tree: every thing on stage is a node with a place in its parent, a transform, a look,
// a running state (on stage or not) and the hooks the director calls as scenes come and go.
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

class Action;
class Node;
class ProgramState;

// A named part attached to a node.
class Component : public Counted
{
public:
    explicit Component(std::string name) : name_(std::move(name)) {}
    virtual bool init() { return true; }
    const std::string& getName() const { return name_; }
    Node* getOwner() const { return owner_; }

private:
    friend class Node;
    std::string name_;
    Node* owner_ = nullptr;
};

// The layout component that carries a node's custom property text; it is found by its name.
class ExtensionData : public Component
{
public:
    static constexpr const char* kName = "ComExtensionData";
    static ExtensionData* create() { return stage::create<ExtensionData>(); }
    ExtensionData() : Component(kName) {}
    const std::string& getCustomProperty() const { return customProperty_; }
    void setCustomProperty(const std::string& text) { customProperty_ = text; }

private:
    std::string customProperty_;
};

class Node : public Counted
{
public:
    static constexpr int kNoTag = -1;

    static Node* create() { return stage::create<Node>(); }
    Node() = default;
    ~Node() override;
    virtual bool init() { return true; }

    // Identity.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // The tree. Children are kept in drawing order: by local z-order, equal z-orders in the order
    // they were added (or last reordered). A null child or a child that already has a parent is
    // ignored with a log line.
    void addChild(Node* child);
    // Every addChild ends here; a container that places its children elsewhere (a scroll view's
    // inner container) overrides it.
    virtual void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void addChild(Node* child, int localZOrder, int tag);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // The first direct child of that name or tag, null when none.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Clean-up stops the node's (and its subtree's) actions and schedules; without it a node moved
    // to another parent keeps them, paused while it is off stage.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // Geometry, in the parent's coordinates (y grows upwards, rotation in degrees clockwise).
    void setPosition(const Vector2& p) { position_ = p; }
    void setPosition(float x, float y) { position_ = Vector2(x, y); }
    const Vector2& getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(const Vector2& a) { anchor_ = a; }
    const Vector2& getAnchorPoint() const { return anchor_; }
    // When set the position places the node's bottom-left corner instead of its anchor point.
    void setIgnoreAnchorForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorForPosition() const { return ignoreAnchor_; }
    void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // Node to parent, node to world (the scene's frame) and back.
    Transform2D parentTransform() const;
    Transform2D worldTransform() const;
    Vector2 convertToWorld(const Vector2& local) const;
    Vector2 convertToNode(const Vector2& world) const;
    // The content rectangle in the parent's coordinates.
    Rectangle boundingBox() const;
    // The union, in the parent's coordinates, of this node's box (when it has a size) and the
    // cascade boxes of its visible children; a point at the node's origin when nothing has a size.
    Rectangle cascadeBoundingBox() const;

    // Look.
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setColor(const Rgb& c) { color_ = c; }
    const Rgb& getColor() const { return color_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // The opacity drawn: the own opacity times that of a parent which cascades its opacity.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // Life cycle. Overrides call the base first.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    // The end of the entering transition (at once after onEnter without a transition).
    virtual void onEnterTransitionEnded();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the actions and schedules of the node and its subtree.
    virtual void cleanup();
    // Called once a frame while updates are enabled (enableUpdate) and the node runs.
    virtual void update(float dt);

    // Actions; an action run on a node off stage waits, paused, until the node enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Schedules keyed on this node; paused while the node is off stage.
    using Callback = std::function<void(float)>;
    void schedule(Callback fn, float interval, const std::string& key);
    void schedule(Callback fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(Callback fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();
    void enableUpdate();
    void disableUpdate();
    // Pauses or resumes the node's own actions and schedules (not its children's).
    void pause();
    void resume();

    // Components: one per name.
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);

    // The GPU program state the node draws with (null: the default one); retained.
    void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const;

    // For the tree dump: the class name and the node's text or frame (empty for a plain node).
    virtual const char* className() const { return "Node"; }
    virtual std::string describeContent() const { return {}; }

    // Calls fn for this node and its subtree in drawing order (back to front): children below
    // z-order 0, the node itself, then the others.
    void visitInDrawOrder(const std::function<void(Node*)>& fn);

private:
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);
    bool cascadeBox(Rectangle& out) const;

    std::string name_;
    int tag_ = kNoTag;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    Vector2 position_;
    Vector2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    Rgb color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Component*> components_;
    Counted* programState_ = nullptr;
};

} // namespace stage
