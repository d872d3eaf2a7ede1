/*
 * Both lookups return the window part of a title's profile, so nothing is stored here.
 */
#include "title/core/WindowStyle.h"

#include "title/core/TitleProfile.h"

namespace title {

const WindowStyle& WindowStyle::of(TitleId id) { return TitleProfile::of(id).window; }

const WindowStyle& WindowStyle::current() { return of(TitleProfile::current().id); }

}  // namespace title
