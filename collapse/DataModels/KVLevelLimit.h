// What ends a level besides its goal. The moves limit is the only kind the engine knows.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace korvane::collapse {

class LevelLimit
{
public:
    virtual ~LevelLimit();

    virtual bool isReached() = 0;
    // Both return false and change nothing unless the kind counts something.
    virtual bool decrementLimit();
    virtual bool addLimit(int n);
    virtual void reset();
    virtual std::string limitProgress() const = 0;
    virtual int limitRemaining() const = 0;
    virtual std::string formattedLimitRemaining() const = 0;

    void notifyLimitChanged(int change);
    // The moves display of the level scene listens here.
    void setLimitChangedCallback(std::function<void(int)> callback) { m_limitChangedCallback = std::move(callback); }

protected:
    std::function<void(int)> m_limitChangedCallback;
};

class MovesLimit : public LevelLimit
{
public:
    explicit MovesLimit(int moves);

    bool isReached() override;
    bool decrementLimit() override;
    bool addLimit(int n) override;
    void reset() override;
    std::string limitProgress() const override;
    int limitRemaining() const override;
    std::string formattedLimitRemaining() const override;

    int getInitialMoves() const { return m_initialMoves; }

private:
    int m_initialMoves;
    int m_remaining;
};

std::ostream& operator<<(std::ostream& out, const MovesLimit& limit);

} // namespace korvane::collapse
