/*
 * Looks up a title's menu style in its profile, by id or for the current title.
 */
#include "title/core/MenuStyle.h"

#include "title/core/TitleProfile.h"

namespace title {

const MenuStyle& MenuStyle::of(TitleId id) { return TitleProfile::of(id).menu; }

const MenuStyle& MenuStyle::current() { return of(TitleProfile::current().id); }

}  // namespace title
