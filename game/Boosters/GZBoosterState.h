// What a cannon shows at one moment: its level, its charge and whether it may fire. Never changed
// after creation, so the presentation and a play that keep an older state go on seeing its values.
#pragma once

namespace korvane::glazons {

class ProtoBooster;

class BoosterState
{
public:
    BoosterState(int level, int pieceCount, bool ready, ProtoBooster* definition)
        : m_level(level), m_pieceCount(pieceCount), m_ready(ready), m_definition(definition)
    {
    }

    int getLevel() const { return m_level; }
    int getPieceCount() const { return m_pieceCount; }
    bool isReady() const { return m_ready; }
    ProtoBooster* getDefinition() const { return m_definition; }

private:
    const int m_level;
    const int m_pieceCount;
    const bool m_ready;
    ProtoBooster* const m_definition;
};

} // namespace korvane::glazons
