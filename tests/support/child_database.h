#pragma once

#include "store/connection_settings.h"

#include <QProcessEnvironment>

class TDM;

// A test that starts child processes on its scratch database hands the
// database on through the environment (VELKOR_CHILD_KIND, VELKOR_CHILD_FOLDER,
// VELKOR_CHILD_DATABASE; the server stays the one of VELKOR_TEST_MYSQL).
void PassDatabaseToChildren(QProcessEnvironment &environment, const TDM &tdm);

// In the child: the settings of the parent's database.
ConnectionSettings DatabaseOfParent();
