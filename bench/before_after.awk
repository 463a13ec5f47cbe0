# Prints bench/before_after's table from the tools' lines, each prefixed "BUILD MEASURE ",
# BUILD before or after. Needs short_clips (the ideal count of short-clip changes).
function num(s) { gsub(/[^0-9.+-]/, "", s); return s + 0 }
# The number after `word` in `s`.
function label(s, word) { return substr(s, index(s, word " ") + length(word) + 1) + 0 }
function yes(ok) { return ok ? "yes" : "no" }
function has(key) { return (("before", key) in v) && (("after", key) in v) }

{ build = $1; measure = $2; $1 = $2 = ""; line = substr($0, 3) }

measure ~ /^gap-/ && line ~ /^gap ms:/ {
  split(line, f, " ")
  v[build, measure ".median"] = num(f[4]); v[build, measure ".p95"] = num(f[6])
  v[build, measure ".max"] = num(f[8])
}
line ~ /^set .* changes, .* frames$/ {
  split(line, f, ": "); split(f[2], g, " "); v[build, measure ".changes"] = g[1]
}
line ~ /^frames drawn of no clip's colour/ {
  v[build, measure ".other"] = label(line, "colour")
  v[build, measure ".dropped"] = label(line, "renderer")
  v[build, measure ".disorder"] = label(line, "order")
}
line ~ /^player .*: cpu/ { split(line, f, " "); v[build, measure ".cpu"] = num(f[4]) }
line ~ /^start to first picture/ {
  split(line, f, /[ ,]+/)
  v[build, "start.median"] = num(f[11]); v[build, "start.min"] = num(f[14])
  v[build, "start.max"] = num(f[16])
}
line ~ /^window mapped to first picture/ {
  split(line, f, /[ ,]+/)
  v[build, "mapped.median"] = num(f[12]); v[build, "mapped.min"] = num(f[15])
  v[build, "mapped.max"] = num(f[17])
}
line ~ /^after .* changes -> end:/ {
  split(line, f, /[ ,]+/)
  v[build, "flat.fds0"] = f[7]; v[build, "flat.fds1"] = f[9]
  v[build, "flat.threads0"] = f[11]; v[build, "flat.threads1"] = f[13]
  v[build, "flat.rss0"] = f[15]; v[build, "flat.rss1"] = f[17]
}

function gap(build, m) {
  if (!((build, m ".median") in v)) return "no figure"
  return sprintf("median %.1f ms, p95 %.1f ms, max %.1f ms (%d changes)", v[build, m ".median"],
                 v[build, m ".p95"], v[build, m ".max"], v[build, m ".changes"])
}
function gap_row(m, what) {
  printf "| 1 | %s: median <= 1 ms, p95 <= 3 ms beyond one frame interval | %s | %s | %s |\n",
    what, gap("before", m), gap("after", m),
    has(m ".median") ? yes(v["after", m ".median"] <= 1 && v["after", m ".p95"] <= 3) : "no figure"
}
function faults(build,   m, out) {
  out = ""
  for (m in gaps) {
    if (!((build, m ".other") in v)) return "not counted (older cycle_bench)"
    out = out sprintf("%s%s %d / %d / %d", out == "" ? "" : "; ", gaps[m], v[build, m ".other"],
                      v[build, m ".dropped"], v[build, m ".disorder"])
  }
  return out
}
function faults_after(   m, n) {
  n = 0
  for (m in gaps) n += v["after", m ".other"] + v["after", m ".dropped"] + v["after", m ".disorder"]
  return n
}
function mapped(build) {
  if (!((build, "mapped.median") in v)) return "no figure"
  return sprintf("median %.1f ms (%.1f to %.1f)", v[build, "mapped.median"],
                 v[build, "mapped.min"], v[build, "mapped.max"])
}
function cpu(build, m) {
  return ((build, m ".cpu") in v) ? sprintf("%.2f s/min", v[build, m ".cpu"]) : "no figure"
}
function flat(build,   growth) {
  if (!((build, "flat.rss1") in v)) return "no figure"
  return sprintf("fds %d -> %d, threads %d -> %d, RSS %d -> %d KiB (%+d)", v[build, "flat.fds0"],
                 v[build, "flat.fds1"], v[build, "flat.threads0"], v[build, "flat.threads1"],
                 v[build, "flat.rss0"], v[build, "flat.rss1"],
                 v[build, "flat.rss1"] - v[build, "flat.rss0"])
}
function is_flat(build) {
  return v[build, "flat.fds0"] == v[build, "flat.fds1"] &&
         v[build, "flat.threads0"] == v[build, "flat.threads1"] &&
         v[build, "flat.rss1"] - v[build, "flat.rss0"] < 100
}

END {
  gaps["gap-mjpeg"] = "MJPEG"; gaps["gap-mpeg4"] = "MPEG-4"
  print "| # | Target | Before | After | Met |"
  print "|---|---|---|---|---|"
  gap_row("gap-mjpeg", "gap at the renderer, MJPEG 320x240")
  gap_row("gap-mpeg4", "gap at the renderer, MPEG-4 1280x720")
  met = "see figures"
  if ((("after", "gap-mjpeg.other") in v) && (("after", "gap-mpeg4.other") in v))
    met = yes(faults_after() == 0)
  printf "| 1 | frames drawn of no clip's colour / not drawn by the renderer / changes out of order: none | %s | %s | %s |\n",
    faults("before"), faults("after"), met
  ideal = short_clips + 0; least = int(ideal * 445 / 450)
  printf "| 4 | changes of 0.2 s clips in %g s: >= %d of %d | %s | %s | %s |\n", ideal / 5, least,
    ideal, v["before", "short.changes"], v["after", "short.changes"],
    has("short.changes") ? yes(v["after", "short.changes"] >= least) : "no figure"
  printf "| 3 | start to first picture: median <= 15 ms beyond the 500 ms wait | median %d ms (%d to %d) | median %d ms (%d to %d) | %s |\n",
    v["before", "start.median"], v["before", "start.min"], v["before", "start.max"],
    v["after", "start.median"], v["after", "start.min"], v["after", "start.max"],
    has("start.median") ? yes(v["after", "start.median"] <= 15) : "no figure"
  printf "| 3 | the same, counted from the window mapped: median <= 15 ms beyond the 500 ms wait | %s | %s | %s |\n",
    mapped("before"), mapped("after"),
    has("mapped.median") ? yes(v["after", "mapped.median"] <= 15) : "no figure"
  if (has("gap-mjpeg.cpu")) r = v["after", "gap-mjpeg.cpu"] / v["before", "gap-mjpeg.cpu"]
  printf "| 2 | CPU per playback minute, MJPEG: no higher than before | %s | %s (%.2fx) | %s |\n",
    cpu("before", "gap-mjpeg"), cpu("after", "gap-mjpeg"), r,
    has("gap-mjpeg.cpu") ? yes(r <= 1) : "no figure"
  if (has("gap-mpeg4.cpu")) r = v["after", "gap-mpeg4.cpu"] / v["before", "gap-mpeg4.cpu"]
  printf "| 2 | CPU per playback minute, MPEG-4 720p: <= 0.75x before | %s | %s (%.2fx) | %s |\n",
    cpu("before", "gap-mpeg4"), cpu("after", "gap-mpeg4"), r,
    has("gap-mpeg4.cpu") ? yes(r <= 0.75) : "no figure"
  if (has("flat.rss1"))
    above = sprintf("flat: %s; above before at the end: %+d fds, %+d threads, %+d KiB",
                    yes(is_flat("after")), v["after", "flat.fds1"] - v["before", "flat.fds1"],
                    v["after", "flat.threads1"] - v["before", "flat.threads1"],
                    v["after", "flat.rss1"] - v["before", "flat.rss1"])
  else above = "no figure"
  printf "| 6 | fds, threads, RSS after warm-up to the end: flat (RSS < 100 KiB more), at most one chain above before | %s | %s | %s |\n",
    flat("before"), flat("after"), above
}
