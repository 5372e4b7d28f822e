// The board's hint controller: it may show a hint only while it is enabled, which the board view
// keeps exactly while the board takes touches.
#pragma once

namespace korvane::levelnodes {

class SuggestionsController
{
public:
    SuggestionsController() = default;
    SuggestionsController(const SuggestionsController&) = delete;
    SuggestionsController& operator=(const SuggestionsController&) = delete;
    virtual ~SuggestionsController() { setEnabled(false); }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};

} // namespace korvane::levelnodes
