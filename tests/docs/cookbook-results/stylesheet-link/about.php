<?php include 'Config.inc'; ?>
<!DOCTYPE html>
<html>
<head>
  <title>About - <?php echo SHOP_NAME; ?></title>
  <link rel="stylesheet" href="css/newsletter.css">
</head>
<body>
  <h1>About us</h1>
  <p>Everything a weaver needs, since 1998.</p>
  <?php include 'inc/footer.php'; ?>
</body>
</html>
