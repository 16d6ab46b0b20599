# The expected results of `zelvant analyze` on the bundled reviews, from
# metafor: for every review, measure and model, the whole JSON the command
# writes (per study yi, vi, sei, CI, weight; the model; the heterogeneity
# intervals; the natural scale). Tests compare the command's JSON with these
# files and do not need R.
#   Rscript tests/reference/analyze/make_expected.R      (from the source tree)
# (Debian: r-base-core r-cran-metafor r-cran-jsonlite; metafor 3.8.1 made the files kept.)
# It reads the reviews in tests/data/reviews/ (as common.R's readReview reads
# them, as a researcher would in R) and writes expected/REVIEW.json beside
# this script for each: the file's name and each case of it, with the
# command's arguments beside --format json and the result (12 significant digits).
source("tests/reference/common.R")
suppressMessages(library(jsonlite))
here <- "tests/reference/analyze"

# Each review: its file, the command's arguments, and the measures and models
# to try. The CSV, TSV and European CSV files and the one under the review's
# own headers show the reading of each form.
random <- c("DL", "REML", "ML", "PM", "HS", "SJ", "HE", "EB")
none <- character(0)
cases <- list(
  list(file = "bcg-own-headers.csv",
       args = c("--columns", "ai=TB_vaccinated,bi=NoTB_vaccinated,ci=TB_control,di=NoTB_control",
                "--label", "Author"),
       measures = c("OR", "RR", "RD", "PETO"), mh = c("OR", "RR", "RD"), peto = TRUE),
  list(file = "bcg-empty-cells.csv", args = none, measures = c("OR", "RR"), mh = c("OR"),
       peto = FALSE),
  list(file = "normand1999.tsv", args = none, measures = c("MD", "SMD", "ROM"), mh = none,
       peto = FALSE),
  list(file = "molloy2014-european.csv", args = none, measures = c("ZCOR", "COR"), mh = none,
       peto = FALSE),
  list(file = "pritz1997.csv", args = none, measures = c("PLO", "PR"), mh = none, peto = FALSE),
  list(file = "hart1999.csv", args = none, measures = c("IRR"), mh = none, peto = FALSE),
  list(file = "bangertdrowns2004-variances.csv", args = none, measures = c("GEN"), mh = none,
       peto = FALSE),
  list(file = "bangertdrowns2004-se.csv", args = none, measures = c("GEN"), mh = none,
       peto = FALSE)
)

back <- function(measure) {
  switch(measure, OR = , RR = , ROM = , IRR = , PETO = exp, ZCOR = transf.ztor,
         PLO = transf.ilogit, NULL)
}

number <- function(x) if (is.null(x) || length(x) == 0 || !is.finite(x)) NA else unname(x)

result <- function(d, measure, method, kh, level = 95) {
  es <- effects(d, measure)
  kept <- which(!is.na(es$yi) & !is.na(es$vi))
  omitted <- which(is.na(es$yi) | is.na(es$vi))
  test <- if (kh) "knha" else "z"
  fit <- switch(method,
    MH = rma.mh(ai = ai, bi = bi, ci = ci, di = di, data = d, measure = measure, level = level),
    PETO = rma.peto(ai = ai, bi = bi, ci = ci, di = di, data = d, level = level),
    # Root finding (PM's tau2) to a tight tolerance rather than uniroot's
    # default of 1.2e-4: the reference is then the exact root.
    rma(yi, vi, data = es, method = method, test = test, level = level,
        control = list(tol = 1e-12)))
  yi <- as.numeric(fit$yi)
  vi <- as.numeric(fit$vi)
  sei <- sqrt(vi)
  z <- qnorm(1 - (1 - level / 100) / 2)
  w <- as.numeric(weights(fit))
  f <- back(measure)
  studies <- lapply(seq_along(kept), function(j) {
    s <- list(study = d$study[kept[j]], row = kept[j] + 1, yi = yi[j], vi = vi[j],
              sei = sei[j], ci_lb = yi[j] - z * sei[j], ci_ub = yi[j] + z * sei[j],
              weight = w[j])
    s$transformed <- if (is.null(f)) NULL else
      list(yi = f(yi[j]), ci_lb = f(yi[j] - z * sei[j]), ci_ub = f(yi[j] + z * sei[j]))
    s
  })
  p <- predict(fit)
  # The Q-profile limits to a tight tolerance too (confint's default is 1.2e-4).
  ci <- if (method %in% random) confint(fit, control = list(tol = 1e-12))$random else NULL
  limit <- function(row, column) if (is.null(ci)) NA else number(ci[row, column])
  model <- list(estimate = number(fit$beta[1]), se = number(fit$se[1]))
  model[[if (kh) "tval" else "zval"]] <- number(fit$zval[1])
  model$df <- if (kh) number(fit$k - fit$p) else NA
  model <- c(model, list(
    pval = number(fit$pval[1]), ci_lb = number(fit$ci.lb[1]), ci_ub = number(fit$ci.ub[1]),
    pi_lb = number(p$pi.lb), pi_ub = number(p$pi.ub), tau2 = number(fit$tau2),
    tau2_ci_lb = limit("tau^2", "ci.lb"), tau2_ci_ub = limit("tau^2", "ci.ub"),
    tau = number(sqrt(fit$tau2)), I2 = number(fit$I2),
    I2_ci_lb = limit("I^2(%)", "ci.lb"), I2_ci_ub = limit("I^2(%)", "ci.ub"),
    H2 = number(fit$H2), QE = number(fit$QE), QE_df = number(fit$k - fit$p),
    QE_p = number(fit$QEp)))
  transformed <- if (is.null(f)) NULL else
    list(estimate = f(model$estimate), ci_lb = f(model$ci_lb), ci_ub = f(model$ci_ub),
         pi_lb = if (is.na(model$pi_lb)) NA else f(model$pi_lb),
         pi_ub = if (is.na(model$pi_ub)) NA else f(model$pi_ub))
  list(measure = measure, method = method, test = if (kh) "t" else "z", level = level,
       k = length(kept),
       omitted = lapply(omitted, function(i) list(row = i + 1, study = d$study[i])),
       studies = studies, model = model, transformed = transformed)
}

for (r in cases) {
  d <- readReview(r$file)
  done <- list()
  runs <- list()
  for (measure in r$measures) {
    for (method in c("FE", random)) runs[[length(runs) + 1]] <- list(measure, method, FALSE)
    for (method in c("DL", "REML")) runs[[length(runs) + 1]] <- list(measure, method, TRUE)
  }
  for (measure in r$mh) runs[[length(runs) + 1]] <- list(measure, "MH", FALSE)
  if (r$peto) runs[[length(runs) + 1]] <- list("PETO", "PETO", FALSE)
  for (run in runs) {
    measure <- run[[1]]; method <- run[[2]]; kh <- run[[3]]
    name <- paste0(measure, "-", method, if (kh) "-kh" else "")
    args <- c(r$args, "--measure", measure, "--method", method, if (kh) "--knapp-hartung")
    done[[length(done) + 1]] <- list(name = name, args = args,
                                       result = suppressWarnings(result(d, measure, method, kh)))
  }
  json <- toJSON(list(file = r$file, cases = done), auto_unbox = TRUE, null = "null",
                 na = "null", digits = I(12))
  writeLines(json, file.path(here, "expected", sub("\\.[a-z]+$", ".json", r$file)))
}
