#pragma once

namespace qxgamewrapper::urlHandlers {

// A web page shown over a rectangle of the stage, its outgoing links given
// to the store context's URL handler. Hide and show may come at any time.
class IWebViewReviews {
public:
    virtual ~IWebViewReviews() = default;
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void dispose() = 0;
};

}  // namespace qxgamewrapper::urlHandlers
