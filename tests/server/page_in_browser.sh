#!/usr/bin/env bash
# The ranking page in a real headless browser: three players whose names hold HTML post results, and the
# page's table, as the browser builds it, must list them best first with their names shown as text.
# Skipped (77) when no chromium is installed.
#   page_in_browser.sh SERVER LOAD
set -euo pipefail
server=$1 load=$2
browser=$(command -v chromium || true)
[[ -n $browser ]] || { echo "chromium is not installed: skipped"; exit 77; }
dir=$(mktemp -d /tmp/tdr-page.XXXXXX)
source "$(dirname "$0")/server_process.sh"
start_server
# The nickname is the user ID: "<i>&x-0" ... "<i>&x-2".
timeout 30 "$load" --server "127.0.0.1:$port" --clients 3 --postings 12 --prefix '<i>&x' >/dev/null
timeout 60 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$dir/profile" \
  --dump-dom "http://127.0.0.1:$http/games/6b29fc40-ca47-1067-b31d-00dd010662da" >"$dir/page.html" 2>/dev/null
python3 - "$dir/page.html" <<'PY'
import html.parser, sys
class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None; self.inside = False; self.elements = []
    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag == "table" and ("id", "ranking") in attrs: self.inside = True
        if self.inside and tag == "tr": self.rows.append([])
        if self.inside and tag == "td": self.cell = ""
    def handle_endtag(self, tag):
        if tag == "table": self.inside = False
        if self.inside and tag == "td": self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
page = Table(); page.feed(open(sys.argv[1]).read())
rows = [r for r in page.rows if r]
problems = []
if "i" in page.elements: problems.append("a name became markup")
if sorted(r[1] for r in rows) != ["<i>&x-0", "<i>&x-1", "<i>&x-2"]: problems.append("names: %r" % rows)
if [r[0] for r in rows] != ["1", "2", "3"]: problems.append("places: %r" % rows)
scores = [int(r[2]) for r in rows] if not problems else []
if scores != sorted(scores, reverse=True): problems.append("not best first: %r" % rows)
print("\n".join(problems) or "ranking page: %r" % rows)
sys.exit(1 if problems else 0)
PY
