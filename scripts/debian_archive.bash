# The main Debian archive this machine's apt uses, for scripts that fetch from another release of it
# (scripts/release_check.sh, scripts/windows_build.sh); $QUORVEX_DEBIAN_MIRROR overrides it.
# Sourced, not run: defines apt_sources, is_debian_archive and debian_mirror.

# ---------------------------------------------------------------------------------------------
# The archive: an enabled `deb` source with the main component whose suite is a release itself
# (no -security or -updates) and whose downloaded Release file says it is Debian's own.

# Prints "URI SUITE COMPONENTS..." for every enabled binary source, from one-line lists and deb822 files.
apt_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI SUITE COMPONENT...
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" && NF >= 4 { $1 = ""; print substr($0, 2) }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # Stanzas are separated by blank lines; fields may repeat their values on one line.
    awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                              { n = split(uris, u, " "); m = split(suites, s, " ");
                                for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], comps }
                            types = uris = suites = comps = ""; enabled = "yes" }
         BEGIN { enabled = "yes" }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         { field = tolower($1); sub(/:$/, "", field); $1 = ""; value = substr($0, 2) }
         field == "types" { types = value } field == "uris" { uris = value }
         field == "suites" { suites = value } field == "components" { comps = value }
         field == "enabled" { enabled = tolower(value) }
         END { flush() }' "$file"
  done
}

# apt keeps each source's Release file under the URI with its scheme cut and slashes made underscores.
is_debian_archive() {   # is_debian_archive URI SUITE
  local name release_file
  name="$(echo "${1%/}" | sed -e 's|^[a-z+]*://||' -e 's|/|_|g')"
  for release_file in "/var/lib/apt/lists/${name}_dists_${2}_InRelease" "/var/lib/apt/lists/${name}_dists_${2}_Release"; do
    [ -f "$release_file" ] || continue
    grep -q '^Origin: Debian$' "$release_file" && grep -q '^Label: Debian$' "$release_file"
    return
  done
  return 1
}

debian_mirror() {
  local uri suite components fallback=""
  [ -n "${QUORVEX_DEBIAN_MIRROR:-}" ] && { echo "$QUORVEX_DEBIAN_MIRROR"; return; }
  while read -r uri suite components; do
    case " $components " in *" main "*) ;; *) continue ;; esac
    case "$suite" in *-*|*/*) continue ;; esac
    is_debian_archive "$uri" "$suite" && { echo "$uri"; return; }
    # Before the first `apt-get update` there is no Release file to ask: take the first likely one.
    case "$uri" in *security*) ;; *) fallback="${fallback:-$uri}" ;; esac
  done < <(apt_sources)
  [ -n "$fallback" ] && grep -q '^ID=debian$' /etc/os-release && { echo "$fallback"; return; }
  return 1
}

