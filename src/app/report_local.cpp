/*
 * Registers a contributor that looks up the language code when the report is written, not at
 * registration.
 */
#include "app/report_local.h"

#include "app/report.h"
#include "localisation/localStr.h"

namespace unveil {

void add_local_report() {
  add_report_contributor([](Report& r) { r.add("language", localStr::language_code(localStr::languageNum)); });
}

}  // namespace unveil
