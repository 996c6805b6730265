#!/usr/bin/env bash
# Runs benchmarks of velkor_bench and prints each operation's ratio against
# the plain database work it is compared with:
#   bench/ratios.sh demo     demo data of 1,000 employees against plain prepared batches (both engines)
#   bench/ratios.sh scale    logon, shown week and day save against their plain queries, in the
#                            database named by VELKOR_SCALE_SETTINGS (bench/scale.sh makes one)
# MariaDB runs need VELKOR_TEST_MYSQL.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKOR_BUILD_DIR:-$root/build}"
json="$(mktemp /tmp/velkor-ratios.XXXXXX.json)"
trap 'rm -f "$json"' EXIT

case "${1:-}" in
  demo) filter='DemoData/.*/1000/' ;;
  scale) filter='^Scale_' ;;
  *) echo "Aufruf: bench/ratios.sh demo|scale" >&2; exit 2 ;;
esac
"$build/bench/velkor_bench" --benchmark_filter="$filter" --benchmark_out="$json" --benchmark_out_format=json >&2

python3 - "$json" "$1" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"}
def ms(name):
    b = runs.get(name)
    if not b or b.get("error_occurred"):
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
def show(label, ours, plain, note=""):
    if ours is None or plain is None:
        print(f"{label:<34} not measured")
        return
    print(f"{label:<34} {ours:10.2f} ms  plain {plain:10.3f} ms  ratio {ours / plain:6.2f}{note}")
if sys.argv[2] == "demo":
    for engine, label in (("0", "SQLite"), ("1", "MariaDB")):
        show(f"demo data 1000 employees {label}", ms(f"DemoData/Generator/{engine}/1000/iterations:1"),
             ms(f"DemoData/PlainPreparedBatch/{engine}/1000/iterations:1"))
else:
    logon, hashing = ms("Scale_Logon"), ms("Scale_PasswordCheck")
    if logon is not None and hashing is not None:
        print(f"{'logon':<34} {logon:10.2f} ms  of which password hash {hashing:.2f} ms, the rest {logon - hashing:.2f} ms")
    show("logon's database work", ms("Scale_LogonDatabaseWork"), ms("Scale_PlainUserQuery"))
    show("shown week", ms("Scale_ShowWeek"), ms("Scale_PlainWeekQuery"))
    show("group overview, all groups", ms("Scale_GroupOverviewAllGroups"), ms("Scale_PlainOverviewQuery"), "  (goal 2)")
    show("employee selection", ms("Scale_EmployeeSelection"), ms("Scale_PlainEmployeesQuery"))
    show("day-row save", ms("Scale_DaySave"), ms("Scale_PlainDayUpdate"))
    show("day-row save with totals, least SQL", ms("Scale_DaySaveWithTotals"), ms("Scale_MinimalDaySql"), "  (goal 2)")
    peak = max(runs.get(n, {}).get("peak_RSS_MB", 0) for n in ("Scale_Logon", "Scale_GroupOverviewAllGroups"))
    if peak:
        print(f"{'peak resident memory':<34} {peak:10.1f} MB")
PY
