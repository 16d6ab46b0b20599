# Writes the review inputs of the modern analysis's tests into
# tests/data/reviews/, from the published data sets that ship with metafor,
# as researchers keep them. Run once; the files are kept in the repository,
# and the reference scripts (analyze.R, questions.R, analyze/make_expected.R)
# and the tests read them from there.
#   Rscript tests/reference/reviews.R      (from the source tree)
# Each data set is kept once as a plain CSV under its data set's name; a file
# NAME-WHAT.csv (or .tsv) holds the same data in another form on purpose,
# WHAT naming what it shows the reading of the command.
source("tests/reference/common.R")
named <- function(author, year) make.unique(paste(trimws(author), year))
write <- function(frame, file, ...) write.csv(frame, reviewPath(file), row.names = FALSE, ...)

# BCG vaccine trials (Colditz et al. 1994): 2x2 counts under escalc's names,
# with latitude, year and allocation.
bcg <- dat.bcg
with(bcg, write(data.frame(study = named(author, year), year, ai = tpos, bi = tneg, ci = cpos,
                           di = cneg, ablat, alloc), "bcg.csv"))
# The same under the review's own headers (read with --columns and --label).
write(data.frame(Trial = bcg$trial, Author = bcg$author, Year = bcg$year,
                 TB_vaccinated = bcg$tpos, NoTB_vaccinated = bcg$tneg,
                 TB_control = bcg$cpos, NoTB_control = bcg$cneg,
                 Latitude = bcg$ablat, Allocation = bcg$alloc), "bcg-own-headers.csv")
# The same as events and totals, three cells left empty.
events <- data.frame(study = paste(bcg$author, bcg$year), events1 = bcg$tpos,
                     total1 = bcg$tpos + bcg$tneg, events2 = bcg$cpos,
                     total2 = bcg$cpos + bcg$cneg)
events$events1[4] <- NA
events$total2[9] <- NA
events$events2[9] <- NA
write(events, "bcg-empty-cells.csv", na = "")

# Catheter infections (Niel-Weise et al. 2007): events and totals, several zero cells.
with(dat.nielweise2007, write(data.frame(study = named(author, year), events1 = ai,
                                         total1 = n1i, events2 = ci, total2 = n2i),
                              "nielweise2007.csv"))

# Stroke units, length of stay (Normand 1999): means, SDs and sizes,
# tab-separated, under escalc's names.
n <- dat.normand1999
write.table(data.frame(Study = n$source, n1i = n$n1i, m1i = n$m1i, sd1i = n$sd1i,
                       n2i = n$n2i, m2i = n$m2i, sd2i = n$sd2i),
            reviewPath("normand1999.tsv"), sep = "\t", row.names = FALSE, quote = FALSE)

# Conscientiousness and medication adherence (Molloy et al. 2014):
# correlations with every moderator of the data set.
m <- dat.molloy2014
write(cbind(study = named(m$authors, m$year), m[, names(m) != "authors"]), "molloy2014.csv")
# Its correlations in a European CSV (semicolons, decimal commas), the labels
# in the first text column.
write.csv2(data.frame(authors = m$authors, year = m$year, n = m$ni, r = m$ri),
           reviewPath("molloy2014-european.csv"), row.names = FALSE)

# Intracranial aneurysm treatment (Pritz 1997): one group's events, the labels
# under the header "authors".
p <- dat.pritz1997
write(data.frame(authors = p$authors, events = p$xi, total = p$ni), "pritz1997.csv")

# Warfarin in atrial fibrillation (Hart et al. 1999): events and person-time.
h <- dat.hart1999
write(data.frame(study = h$study, year = h$year, events1 = h$x1i, time1 = h$t1i,
                 events2 = h$x2i, time2 = h$t2i), "hart1999.csv")

# Passive smoking and lung cancer (Hackshaw et al. 1998): the published log
# odds ratios (yi, vi) with the study's year, country and design.
k <- dat.hackshaw1998
write(cbind(study = named(k$author, k$year), k[, !names(k) %in% c("study", "author")]),
      "hackshaw1998.csv")

# Writing-to-learn interventions (Bangert-Drowns et al. 2004): computed
# effects, with variances under the review's own headers in one file and
# standard errors in another.
b <- dat.bangertdrowns2004
write(data.frame(author = b$author, year = b$year, grade = b$grade, effect = b$yi,
                 variance = b$vi), "bangertdrowns2004-variances.csv")
write(data.frame(author = b$author, year = b$year, yi = b$yi, se = signif(sqrt(b$vi), 6)),
      "bangertdrowns2004-se.csv")

# Three made-up studies where ML's Fisher scoring stops at a local maximum
# and metafor sets tau2 to 0 (found by a random search).
write(data.frame(study = c("A", "B", "C"), yi = c(1.64, -0.89, 2.17),
                 vi = c(2.327, 0.133, 2.892)), "local-maximum.csv")

# A made-up set of 240 studies with a small-study effect: beyond 170 studies
# without ties the exact Kendall distribution is not available.
set.seed(20250101)
k <- 240
vi <- round(runif(k, 0.01, 0.5), 6)
yi <- round(0.2 + 0.8 * sqrt(vi) + rnorm(k, sd = sqrt(vi + 0.02)), 6)
write(data.frame(study = seq_len(k), yi = yi, vi = vi), "many.csv")
