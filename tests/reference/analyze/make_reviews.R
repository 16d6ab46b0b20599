# Writes the bundled reviews under reviews/ as researchers keep them (their
# own column names, a European CSV, a TSV, a file with empty cells), from the
# published data sets that ship with metafor's data package. Run once; the
# files are kept in the repository and make_expected.R reads them back.
#   Rscript tests/reference/analyze/make_reviews.R
suppressMessages(library(metafor))
here <- local({
  file <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
  dirname(normalizePath(file))
})
out <- function(name) file.path(here, "reviews", name)

# BCG vaccine trials (Colditz et al. 1994): 2x2 counts under the review's own headers.
bcg <- dat.bcg
write.csv(data.frame(Trial = bcg$trial, Author = bcg$author, Year = bcg$year,
                     TB_vaccinated = bcg$tpos, NoTB_vaccinated = bcg$tneg,
                     TB_control = bcg$cpos, NoTB_control = bcg$cneg,
                     Latitude = bcg$ablat, Allocation = bcg$alloc),
          out("bcg-vaccine.csv"), row.names = FALSE)

# The same trials as events and totals, three cells left empty.
events <- data.frame(study = paste(bcg$author, bcg$year), events1 = bcg$tpos,
                     total1 = bcg$tpos + bcg$tneg, events2 = bcg$cpos,
                     total2 = bcg$cpos + bcg$cneg)
events$events1[4] <- NA
events$total2[9] <- NA
events$events2[9] <- NA
write.csv(events, out("bcg-events-empty-cells.csv"), row.names = FALSE, na = "")

# Stroke units (Normand 1999): means, SDs and sizes, tab-separated, the
# reference package's own names.
n <- dat.normand1999
write.table(data.frame(Study = n$source, n1i = n$n1i, m1i = n$m1i, sd1i = n$sd1i,
                       n2i = n$n2i, m2i = n$m2i, sd2i = n$sd2i),
            out("stroke-units-normand.tsv"), sep = "\t", row.names = FALSE, quote = FALSE)

# Conscientiousness and medication adherence (Molloy et al. 2014):
# correlations in a European CSV (semicolons, decimal commas); the labels are
# in the first text column.
m <- dat.molloy2014
write.csv2(data.frame(authors = m$authors, year = m$year, n = m$ni, r = m$ri),
           out("adherence-molloy-european.csv"), row.names = FALSE)

# Intracranial aneurysm treatment (Pritz 1997): one group's events.
p <- dat.pritz1997
write.csv(data.frame(authors = p$authors, events = p$xi, total = p$ni),
          out("aneurysm-pritz.csv"), row.names = FALSE)

# Warfarin in atrial fibrillation (Hart et al. 1999): events and person-time.
h <- dat.hart1999
write.csv(data.frame(study = h$study, year = h$year, events1 = h$x1i, time1 = h$t1i,
                     events2 = h$x2i, time2 = h$t2i),
          out("warfarin-hart-rates.csv"), row.names = FALSE)

# Writing-to-learn interventions (Bangert-Drowns et al. 2004): computed
# effects, with variances in one file and standard errors in another.
b <- dat.bangertdrowns2004
write.csv(data.frame(author = b$author, year = b$year, grade = b$grade, effect = b$yi,
                     variance = b$vi),
          out("writing-to-learn-effects.csv"), row.names = FALSE)
write.csv(data.frame(author = b$author, year = b$year, yi = b$yi, se = signif(sqrt(b$vi), 6)),
          out("writing-to-learn-se.csv"), row.names = FALSE)
