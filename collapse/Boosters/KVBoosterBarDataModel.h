// The level's booster bar: the position in the list is the bar position, counted from 0; a
// position may be empty.
#pragma once

#include <memory>
#include <vector>

namespace korvane::collapse {

class Booster;
class Piece;

class BoosterBarDataModel : public std::enable_shared_from_this<BoosterBarDataModel>
{
public:
    BoosterBarDataModel();
    explicit BoosterBarDataModel(std::vector<std::shared_ptr<Booster>> boosters);
    virtual ~BoosterBarDataModel();

    // Null outside the bar, negative positions included.
    std::shared_ptr<Booster> boosterAtPosition(int position) const;
    void notifyPieceDestroyed(const Piece* piece);
    // The level was won.
    void finish();

    const std::vector<std::shared_ptr<Booster>>& getBoosters() const { return m_boosters; }
    void addBooster(std::shared_ptr<Booster> booster) { m_boosters.push_back(std::move(booster)); }

protected:
    std::vector<std::shared_ptr<Booster>> m_boosters;
};

} // namespace korvane::collapse
