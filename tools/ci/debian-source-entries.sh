#!/usr/bin/env bash
# Prints, as deb-src entries, the apt entries from which this machine installs Debian's own
# packages (Origin "Debian" in their Release files), so that source packages come from the same
# archive, mirror and keys.
# Usage: tools/ci/debian-source-entries.sh sources|list
#   sources: the entries of deb822 .sources files, as deb822 stanzas
#   list:    the one-line entries of .list files, as one-line entries
# Prints nothing when apt knows no such entry, as before its first update.
set -euo pipefail
format=${1:?usage: debian-source-entries.sh sources|list}

apt-get indextargets --format '$(SOURCESENTRY)' 'Target-Of: deb' 'Origin: Debian' | sort -u |
while IFS= read -r entry; do
    file=${entry%:*}
    number=${entry##*:}
    case "$format:$file" in
        sources:*.sources)
            # The number counts stanzas; a paragraph of comments alone is none.
            awk -v n="$number" 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)[A-Za-z-]+:/ && ++stanza == n' "$file" |
                sed -e '/^#/d' -e '/^Architectures:/d' -e 's/^Types:.*/Types: deb-src/' ;;
        list:*.list)
            # The number counts lines.
            sed -n "${number}s/^[[:space:]]*deb[[:space:]]/deb-src /p" "$file" ;;
    esac
done
