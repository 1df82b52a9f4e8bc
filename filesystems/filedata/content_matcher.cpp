/*
 * Installs and fetches the ContentMatcher kept in its seamSlot.
 */
#include "filesystems/filedata/content_matcher.h"

#include "filesystems/filedata/seam_slot.h"

namespace orvicel {
ContentMatcher* setContentMatcher(ContentMatcher* matcher) { return seamSlot<ContentMatcher>().install(matcher); }
ContentMatcher& contentMatcher() { return seamSlot<ContentMatcher>().get(); }

}  // namespace orvicel
