# Writes the service worker: TEMPLATE with the site's version, a digest of the contents of FILES
# (in SITE, their names with commas between), and their names. Any change to a file of the site is a new worker,
# which the browser installs in place of the old one.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(names "")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND names "\"${name}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
list(JOIN names ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
